#include "quotes/name_lock.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/utf8.h"
#include "quotes/column_layouts.h"
#include "quotes/display_list.h"

namespace velmo::quotes {

namespace {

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
  std::vector<char32_t> cps = Utf8CodePoints(s);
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
  v.Source.NameSearch = true;
  SetListScrollRanges(v, m.Settings);  // ShownTop 0 too
  ItemAdj(v, m.Settings, kNameLockLayoutCode, hooks);
}

}  // namespace velmo::quotes
