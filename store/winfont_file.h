#pragma once
// \cfg\winfont.cfg: four lines of text (GBK, CR LF), one value a line in the
// delimited text form: a string in double quotes, a number as plain decimal
// digits.
//
//   Line  Setting                        Default
//   1     TableFontName (quoted)         "System"
//   2     hide-task-bar switch, 0 or 1   0   (read into HideTaskBar, written from HideTaskBarNext)
//   3     SaveSuspended, 0 or 1          0
//   4     EveningNewsOff, 0 or 1         0
//
// A double quote inside the font name is written doubled ("") and read back
// as one.  An unquoted first line is taken whole, without surrounding blanks.
#include <string>
#include <string_view>

#include "platform/data_root.h"
#include "platform/record_file.h"
#include "platform/status.h"
#include "store/settings_rec.h"

namespace velmo::store {

inline constexpr std::string_view kWinFontPath = "\\cfg\\winfont.cfg";

// Reads every line the file has into its setting (a file with fewer lines
// fills the settings it reaches; a missing file changes nothing), then sets
// HideTaskBarNext to HideTaskBar.  Lines past the fourth are not taken, and
// bytes past the cap of a settings text not read (`met` tells).
Status LoadWinFont(Settings& s, const DataRoot& root, CapRead* met = nullptr);

// Reads line 1 alone into TableFontName (the settings load does this again).
Status LoadWinFontName(Settings& s, const DataRoot& root, CapRead* met = nullptr);

// Rewrites the file whole: TableFontName, HideTaskBarNext, SaveSuspended,
// EveningNewsOff.  A change of the hide-task-bar menu thus takes effect at the
// next start.
Status SaveWinFont(const Settings& s, const DataRoot& root);

// The delimited text form of one string item, and back.
std::string QuoteTextItem(std::string_view text);
std::string UnquoteTextItem(std::string_view line);

}  // namespace velmo::store
