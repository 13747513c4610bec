#include "store/quote_rows.h"

#include <algorithm>
#include <string>

#include "platform/picture.h"

namespace velmo::store {

const std::array<BuiltinIndex, kBuiltinIndexCount> BuiltinIndexes = {{
    {1, "上证指数"},      {2, "沪A股指"},       {3, "沪B股指"},       {4, "沪工业指"},
    {5, "沪商业指"},      {6, "沪地产指"},      {7, "沪公用指"},      {8, "沪综合指"},
    {10, "沪180指"},      {11, "上证基金"},     {399001, "深证成指"}, {399002, "成份A指"},
    {399003, "成份B指"},  {399106, "深证综指"}, {399107, "深证A指"},  {399108, "深证B指"},
    {399110, "农林指数"}, {399120, "采掘指数"}, {399130, "制造指数"}, {399131, "食品指数"},
    {399132, "纺织指数"}, {399133, "木材指数"}, {399134, "造纸指数"}, {399135, "石化指数"},
    {399136, "电子指数"}, {399137, "金属指数"}, {399138, "机械指数"}, {399139, "医药指数"},
    {399140, "水电指数"}, {399150, "建筑指数"}, {399160, "运输指数"}, {399170, "IT指数"},
    {399180, "批零指数"}, {399190, "金融指数"}, {399200, "地产指数"}, {399210, "服务指数"},
    {399220, "传播指数"}, {399230, "综合类指"}, {399305, "基金指数"},
}};

void InitIndexTable(Market& m) {
  for (int row = 1; row <= kBuiltinIndexCount; ++row) {
    QuoteRec* r = m.QuoteTable.Row(row);
    if (r == nullptr) continue;
    const BuiltinIndex& b = BuiltinIndexes[static_cast<std::size_t>(row - 1)];
    r->MarketCode = MarketCode::kIndex;
    r->Slot = static_cast<std::int16_t>(row);
    SetQuoteName(*r, b.Name);
    r->Code = b.Code;
  }
  m.IndexCount = kBuiltinIndexCount;
  m.PendingIndexCount = 0;
  for (int i = 1; i <= kSectionCount; ++i)
    m.SectionTable[static_cast<std::size_t>(i)].SectionType = kSectionTypes[static_cast<std::size_t>(i - 1)];
}

namespace {

// First row 1..QuoteCount (bounded by the table) whose Code equals `code`; 0 none.
template <typename Eq>
int findRow(const Market& m, Eq eq) {
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row)
    if (eq(m.QuoteTable[row].Code)) return row;
  return 0;
}

void makeCurrent(Market& m, int row) {
  const QuoteRec& r = m.QuoteTable[row];
  m.CurSlot = r.Slot;
  m.CurIdx = row;
  m.CurMarket = r.MarketCode;
}

}  // namespace

void SelectByCodeText(Market& m) {
  if (m.CurCode.size() != 6 && m.CurCode.size() != 4) return;
  const double wanted = ParseLeadingNumber(m.CurCode);
  const int row = findRow(m, [wanted](std::int32_t code) { return static_cast<double>(code) == wanted; });
  if (row > 0) makeCurrent(m, row);
}

bool SelectStock(Market& m, std::int32_t code) {
  const int row = findRow(m, [code](std::int32_t c) { return c == code; });
  if (row == 0) return false;
  makeCurrent(m, row);
  m.CurCode = CodeText(code);
  return true;
}

bool CanAppendQuoteRow(const Market& m) {
  return m.QuoteCount < m.SortedCount + m.QuoteSpare - 5 && m.QuoteCount >= 0 &&
         m.QuoteCount + 1 <= m.QuoteTable.HighestRow();
}

int AppendQuoteRow(Market& m, const QuoteRec& rec) {
  if (!CanAppendQuoteRow(m)) return 0;
  const int row = m.QuoteCount + 1;
  m.QuoteTable[row] = rec;
  m.QuoteCount = row;
  return row;
}

}  // namespace velmo::store
