#include "quotes/name_lock.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "quotes/column_layouts.h"
#include "quotes/display_list.h"

namespace velmo::quotes {

namespace {

// UTF-8 to code points; a byte that starts no valid sequence stands for
// itself, so bad text never stops the comparison.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = 1;
    char32_t cp = b;
    if (b >= 0xF0 && b < 0xF8) len = 4, cp = b & 0x07;
    else if (b >= 0xE0 && b < 0xF0) len = 3, cp = b & 0x0F;
    else if (b >= 0xC0 && b < 0xE0) len = 2, cp = b & 0x1F;
    bool ok = len > 1 && i + static_cast<std::size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) len = 1, cp = b;
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// One form per character for the text comparison: full-width ASCII forms
// (U+FF01..U+FF5E) and the ideographic blank as their half-width forms, then
// letters as lower case.
char32_t Fold(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;
  else if (c == 0x3000) c = 0x20;
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  return c;
}

std::vector<char32_t> Folded(std::string_view s) {
  std::vector<char32_t> cps = CodePoints(s);
  for (char32_t& c : cps) c = Fold(c);
  return cps;
}

// An empty key is contained in every name, an empty one too.
bool Contains(const std::vector<char32_t>& name, const std::vector<char32_t>& key) {
  return key.empty() || std::search(name.begin(), name.end(), key.begin(), key.end()) != name.end();
}

}  // namespace

bool NameContains(std::string_view name, std::string_view keyword) {
  return Contains(Folded(name), Folded(keyword));
}

std::string LockName(const store::QuoteRec& rec) {
  const std::string_view raw(rec.Name.data(), rec.Name.size());
  return GbkToUtf8Lossy(CutAtNul(raw));
}

void SearthName(ViewState& v, store::Market& m, std::string_view keyword, const QuoteViewHooks& hooks) {
  if (keyword.empty()) return;
  const std::vector<char32_t> key = Folded(keyword);
  RecreateShownList(v, m.QuoteCount);
  // The list has room for QuoteCount + 10 entries after position 0 (fewer
  // only when QuoteCount passes what a 16-bit row number can say).
  const int room = static_cast<int>(v.ShownList.size()) - 1;
  const int last = LastListableRow(m);
  int n = 0;
  for (int row = 1; row <= last && n < room; ++row) {
    if (!Contains(Folded(LockName(m.QuoteTable[row])), key)) continue;
    v.ShownList[static_cast<std::size_t>(++n)] = static_cast<std::int16_t>(row);
  }
  v.ShownCount = n;
  SetListScrollRanges(v, m.Settings);  // ShownTop 0 too
  ItemAdj(v, m.Settings, kNameLockLayoutCode, hooks);
}

}  // namespace velmo::quotes
