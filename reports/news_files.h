#pragma once
// The F10 company texts and the news files the receiving side writes into
// the data folder, read whole and shown as plain text; the news browser's
// file lists.
//
//   F10File   \news\sh\<code>.txt for a MarketCode below 32 (Shanghai and
//             the indices), \news\sz\<code>.txt for 32 and above
//   NewsFile  \news\<yyyymmdd>, alone or with ".SHA", ".SZN" or ".YCN"
//
// Names match without regard to case.  A text is GBK of any content: any
// bytes decode, invalid sequences shown as '?'; nothing in it is markup.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/palette.h"

namespace velmo::reports {

// "\news\sh\" or "\news\sz\" by the market code.
std::string_view F10Folder(int marketCode);
std::string F10FilePath(int marketCode, std::string_view code);
std::string NewsFilePath(std::string_view name);

inline constexpr std::string_view kNoF10Text = "无该股F10资料";
inline constexpr std::string_view kNoNewsText = "无该日资料";

// The whole file decoded, or nothing when it is missing, unreadable or 0
// bytes long.
std::optional<std::string> ReadShownText(const DataRoot& root, std::string_view systemPath);

// What a text over the chart is shown with.
struct TextView {
  std::string Text;  // UTF-8
  double FontSize = 12;
  VbColor Back = 0;
  VbColor Fore = 0;
};

// F10ColorScheme 0 black on white, 1 white on black, 2 white on blue (any
// other value as 0).
VbColor SchemeBack(int scheme);
VbColor SchemeFore(int scheme);

// The F10 text's size: 9 points while the side list is on and the wide view
// off (the price pane is narrow then), else 12.  News texts are 11.
double F10FontSize(int sideListOn, int wideViewOn);
inline constexpr double kNewsFontSize = 11;

// ShowF10Text / ShowNewsFile up to the box: the file read, or the message of
// its kind ("Velmo", OK only) and nothing when it is missing or empty.
std::optional<TextView> LoadF10Text(const DataRoot& root, Dialogs& dialogs, int marketCode, std::string_view code,
                                    int scheme, int sideListOn, int wideViewOn);
std::optional<TextView> LoadNewsText(const DataRoot& root, Dialogs& dialogs, std::string_view name, int scheme);

// The news browser's patterns by NewsCategory: "*." for 0 or less, "*.SHA"
// 1, "*.SZN" 2, "*.YCN" 3 (and "*." for anything above).
std::string_view NewsPattern(int category);
// Whether `name` matches `pattern` ("*." a name without a dot, "*.EXT" a
// name ending in ".EXT"), letters in any case.
bool MatchesNewsPattern(std::string_view name, std::string_view pattern);
// The regular files of \news\ that match, in name order (letters in any
// case); empty when the folder is missing.
std::vector<std::string> ListNewsFiles(const DataRoot& root, std::string_view pattern);

}  // namespace velmo::reports
