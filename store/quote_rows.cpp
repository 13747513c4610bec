/*
 * Fills and extends the quote table, makes one of its rows the current one, and gives the rows of
 * a section. Rows count from 1, and row 0 means that none was found or added. Lookups by code go
 * through the code index, so the functions here that write codes into rows also update that index
 * before they return.
 */
#include "store/quote_rows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/picture.h"

namespace velmo::store {

// The position fixes the row and the slot: the first entry goes to row 1. Code and row part early,
// as there is no code 9: code 10 is in row 9 and 399001 in row 11.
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

// Only class, slot, name and code are written; prices and volumes already in the rows stay, and so
// does QuoteCount.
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
  RebuildCodeIndex(m);  // rows 1..39 took new codes
}

namespace {

// Leaves CurCode alone, so a code found from its text keeps the text as it was entered.
void makeCurrent(Market& m, int row) {
  const QuoteRec& r = m.QuoteTable[row];
  m.CurSlot = r.Slot;
  m.CurIdx = row;
  m.CurMarket = r.MarketCode;
}

}  // namespace

void SelectByCodeText(Market& m) {
  if (m.CurCode.size() != 6 && m.CurCode.size() != 4) return;
  // The range and whole-number tests come before the cast, since converting a double outside the
  // 32-bit range is undefined. The range test is negated so that NaN is turned away too.
  const double wanted = ParseLeadingNumber(m.CurCode);
  // A number that no 32-bit code equals finds no row.
  if (!(wanted >= -2147483648.0 && wanted <= 2147483647.0) || wanted != std::floor(wanted)) return;
  const int row = FirstRowWithCode(m, static_cast<std::int32_t>(wanted));
  if (row > 0) makeCurrent(m, row);
}

void MakeCurrentRow(Market& m, int row) {
  makeCurrent(m, row);
  m.CurCode = CodeText(m.QuoteTable[row].Code);
}

bool SelectStock(Market& m, std::int32_t code) {
  const int row = FirstRowWithCode(m, code);
  // An unknown code leaves the current selection as it was.
  if (row == 0) return false;
  MakeCurrentRow(m, row);
  return true;
}

bool CanAppendQuoteRow(const Market& m) {
  // With SortedCount 1000 and QuoteSpare 100, rows are added while QuoteCount is below 1095, so
  // the last one becomes row 1095.
  return m.QuoteCount < m.SortedCount + m.QuoteSpare - 5 && m.QuoteCount >= 0 &&
         m.QuoteCount + 1 <= m.QuoteTable.HighestRow();
}

int AppendQuoteRow(Market& m, const QuoteRec& rec) {
  if (!CanAppendQuoteRow(m)) return 0;
  const int row = m.QuoteCount + 1;
  m.QuoteTable[row] = rec;
  m.QuoteCount = row;
  // Comes after the row and the count are set, so the index covers the table as it now stands.
  IndexAppendedRow(m, row);
  return row;
}

SectionRows SectionRowRange(const Market& m, int section) {
  if (section < 1 || section > kSectionCount) return {1, 0};
  const SectionEntry& e = m.SectionTable[static_cast<std::size_t>(section)];
  const int inUse = std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  SectionRows r;
  // With 50 rows in use, a section 45..60 becomes 45..50, and 60..70 becomes 51..50, which a loop
  // from first to last skips. Since first is at most inUse + 1, the bounds of the second clamp
  // stay in order.
  r.first = std::clamp(e.SectionFirst, 1, inUse + 1);
  r.last = std::clamp(e.SectionLast, r.first - 1, inUse);
  return r;
}

}  // namespace velmo::store
