/*
 * Loads and saves the font name and switches kept as lines of a small text file. Both loaders go
 * through readLines, which turns a missing file into an error before any setting is touched.
 * Strings pass through the quoting pair, numbers through switchValue.
 */
#include "store/winfont_file.h"

#include <vector>

#include "platform/file_caps.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/rounding.h"

namespace velmo::store {

namespace {

// The four lines the file holds.
constexpr std::size_t kWinFontLines = 4;

Result<std::vector<std::string>> readLines(const DataRoot& root, std::size_t lines, CapRead* met) {
  const fs::path file = root.Resolve(kWinFontPath);
  if (!FileExists(file)) return Result<std::vector<std::string>>::Error(std::string("no ").append(file.string()));
  return ReadTextLines(file, caps::kSettingsText, lines, met);
}

// Takes the number bare or inside one pair of quotes, so 1 and "1" read alike. Text without a
// leading number gives 0. The size test must come first, since front() on an empty view is
// undefined.
std::int16_t switchValue(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
  return RoundHalfEven16(ParseLeadingNumber(t));
}

}  // namespace

std::string QuoteTextItem(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Reads "a""b"x as a"b. Without a closing quote the item runs to the end of the trimmed line.
std::string UnquoteTextItem(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '"') return std::string(t);
  std::string out;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] == '"') {
      // Two quotes in a row stand for one; the extra step keeps the second from being taken as the
      // closing quote.
      if (i + 1 < t.size() && t[i + 1] == '"') {
        out += '"';
        ++i;
        continue;
      }
      break;  // the closing quote; anything after it is not part of the item
    }
    out += t[i];
  }
  return out;
}

Status LoadWinFont(Settings& s, const DataRoot& root, CapRead* met) {
  auto lines = readLines(root, kWinFontLines, met);
  if (lines) {
    const auto& l = *lines;
    if (l.size() > 0) s.TableFontName = UnquoteTextItem(l[0]);
    if (l.size() > 1) s.HideTaskBar = switchValue(l[1]);
    if (l.size() > 2) s.SaveSuspended = switchValue(l[2]);
    if (l.size() > 3) s.EveningNewsOff = switchValue(l[3]);
  }
  // Runs after a failed read too, so a later save writes back the switch now in force.
  s.HideTaskBarNext = s.HideTaskBar;
  return lines ? Status::Ok() : lines.status();
}

Status LoadWinFontName(Settings& s, const DataRoot& root, CapRead* met) {
  auto lines = readLines(root, 1, met);
  if (!lines) return lines.status();
  if (!lines->empty()) s.TableFontName = UnquoteTextItem((*lines)[0]);
  return Status::Ok();
}

Status SaveWinFont(const Settings& s, const DataRoot& root) {
  auto file = root.ResolveForWrite(kWinFontPath);
  if (!file) return file.status();
  return WriteTextLines(*file, {QuoteTextItem(s.TableFontName), std::to_string(s.HideTaskBarNext),
                                std::to_string(s.SaveSuspended), std::to_string(s.EveningNewsOff)});
}

}  // namespace velmo::store
