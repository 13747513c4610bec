/*
 * Finds, reads and lists the text files under the news folder. LoadF10Text and LoadNewsText build
 * a path, then share Load, which reads through ReadShownText and adds font size and colours, or
 * tells the user that there is nothing to show. ListNewsFiles supplies file names for a pattern
 * such as NewsPattern returns.
 */
#include "reports/news_files.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/file_caps.h"
#include "platform/gbk.h"
#include "platform/record_file.h"

namespace velmo::reports {

namespace {

// std::tolower is undefined for negative values other than EOF, and bytes above 127 are negative
// where char is signed, hence the cast.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualCaseless(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as much of b as a is long.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool LessCaseless(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

std::optional<TextView> Load(const DataRoot& root, Dialogs& dialogs, const std::string& path, std::string_view missing,
                             int scheme, double size) {
  std::optional<std::string> text = ReadShownText(root, path);
  if (!text) {
    // A missing file and an empty one get the same message, since ReadShownText returns nullopt
    // for both.
    dialogs.MsgBox(missing, MsgBoxButtons::OK, "Velmo");
    return std::nullopt;
  }
  return TextView{std::move(*text), size, SchemeBack(scheme), SchemeFore(scheme)};
}

}  // namespace

std::string_view F10Folder(int marketCode) { return marketCode < 32 ? "\\news\\sh\\" : "\\news\\sz\\"; }

// Market 17 and code 600000 give \news\sh\600000.txt; market 33 would lead to the sz folder.
std::string F10FilePath(int marketCode, std::string_view code) {
  return std::string(F10Folder(marketCode)) + std::string(code) + ".txt";
}

std::string NewsFilePath(std::string_view name) { return "\\news\\" + std::string(name); }

std::optional<std::string> ReadShownText(const DataRoot& root, std::string_view systemPath) {
  CapRead met;
  auto bytes = ReadWholeFile(root.Resolve(systemPath), caps::kNewsText, &met);
  if (!bytes || bytes->empty()) return std::nullopt;
  // The size cap can cut a two-byte GBK character in half at the end. The conversion returns a
  // plain string, so that is no failure to handle here.
  std::string text = GbkToUtf8Lossy(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  // Added after the conversion, because the note is not GBK and must not pass through it.
  if (met.Beyond > 0)
    text += "\r\n\r\n（此文件长于 " + std::to_string(caps::kNewsText.Bytes / caps::MiB) + " MB，其后 " +
            std::to_string(met.Beyond) + " 字节未显示）";
  return text;
}

// Scheme 1 is white on black, 2 white on blue, any other value black on white.
VbColor SchemeBack(int scheme) { return scheme == 1 ? QBColor(0) : scheme == 2 ? QBColor(1) : QBColor(15); }
VbColor SchemeFore(int scheme) { return scheme == 1 || scheme == 2 ? QBColor(15) : QBColor(0); }

double F10FontSize(int sideListOn, int wideViewOn) { return sideListOn == 1 && wideViewOn == 0 ? 9 : 12; }

std::optional<TextView> LoadF10Text(const DataRoot& root, Dialogs& dialogs, int marketCode, std::string_view code,
                                    int scheme, int sideListOn, int wideViewOn) {
  return Load(root, dialogs, F10FilePath(marketCode, code), kNoF10Text, scheme, F10FontSize(sideListOn, wideViewOn));
}

std::optional<TextView> LoadNewsText(const DataRoot& root, Dialogs& dialogs, std::string_view name, int scheme) {
  return Load(root, dialogs, NewsFilePath(name), kNoNewsText, scheme, kNewsFontSize);
}

std::string_view NewsPattern(int category) {
  switch (category) {
    case 1: return "*.SHA";
    case 2: return "*.SZN";
    case 3: return "*.YCN";
    // Stands for names without an extension; MatchesNewsPattern treats this pattern separately.
    default: return "*.";
  }
}

bool MatchesNewsPattern(std::string_view name, std::string_view pattern) {
  if (pattern.size() < 2 || pattern.substr(0, 2) != "*.") return false;
  const std::string_view ext = pattern.substr(1);  // ".SHA", or "." for no extension
  if (ext == ".") return !name.empty() && name.find('.') == std::string_view::npos;
  // The name must be longer than the extension: a.sha matches *.SHA, a file called just .SHA does
  // not.
  return name.size() > ext.size() && EqualCaseless(name.substr(name.size() - ext.size()), ext);
}

std::vector<std::string> ListNewsFiles(const DataRoot& root, std::string_view pattern) {
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path dir = root.Resolve("\\news");
  // A folder that cannot be opened sets ec and gives an empty list; an error on the way ends the
  // walk and keeps the names found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so that one unreadable entry is skipped without ending the loop
    // through ec.
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    std::string name = it->path().filename().string();
    if (MatchesNewsPattern(name, pattern)) names.push_back(std::move(name));
  }
  // Directory iteration has no specified order, so the list is sorted to stay the same between
  // calls.
  std::sort(names.begin(), names.end(), LessCaseless);
  return names;
}

}  // namespace velmo::reports
