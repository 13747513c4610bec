#include "store/quote_code_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "store/market.h"

namespace velmo::store {

namespace {

std::uint64_t codeKey(std::int32_t code) { return static_cast<std::uint32_t>(code); }
std::uint64_t codeMarketKey(std::int32_t code, std::uint8_t market) {
  return (codeKey(code) << 8) | market;
}

int rowsInUse(const Market& m) { return std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0)); }

bool indexCurrent(const Market& m) {
  return m.CodeIndex.RowsIndexed == m.QuoteCount && m.CodeIndex.TableRows == m.QuoteTable.HighestRow();
}

void indexRow(QuoteCodeIndex& ix, const QuoteRec& r, int row) {
  ix.ByCodeMarket.InsertFirst(codeMarketKey(r.Code, r.MarketCode), row);
  ix.ByCode.InsertFirst(codeKey(r.Code), row);
}

}  // namespace

void CodeRowMap::resize(std::size_t capacity) {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(capacity, 0);
  mask_ = capacity - 1;
  shift_ = 64 - std::countr_zero(capacity);
  used_ = 0;
  for (const std::uint64_t e : old)
    if (e != 0) used_ += insertInto(slots_.data(), mask_, shift_, e >> kRowBits, static_cast<int>(e & kRowMask));
}

void CodeRowMap::Clear(std::size_t expected) {
  const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(expected * 2, 16));
  if (slots_.size() == capacity) {  // a rebuild of the same table: keep the room
    std::memset(slots_.data(), 0, slots_.size() * sizeof(std::uint64_t));
    used_ = 0;
    return;
  }
  slots_.clear();
  resize(capacity);
}

void RebuildCodeIndex(Market& m) {
  QuoteCodeIndex& ix = m.CodeIndex;
  const int n = rowsInUse(m);
  ix.ByCodeMarket.Clear(static_cast<std::size_t>(n));
  ix.ByCode.Clear(static_cast<std::size_t>(n));
  if (m.QuoteTable.HighestRow() > CodeRowMap::kMaxRow) {
    // Rows past what an entry holds: no index, the lookups scan.
    ix.RowsIndexed = ix.TableRows = -1;
    return;
  }
  // The slots of a row some way ahead are fetched while this one goes in:
  // the inserts land at random in tables larger than the first-level cache.
  constexpr int kAhead = 8;
  CodeRowMap::Filler byCodeMarket(ix.ByCodeMarket), byCode(ix.ByCode);
  for (int row = 1; row <= n; ++row) {
    if (row + kAhead <= n) {
      const QuoteRec& a = m.QuoteTable[row + kAhead];
      byCodeMarket.Prefetch(codeMarketKey(a.Code, a.MarketCode));
      byCode.Prefetch(codeKey(a.Code));
    }
    const QuoteRec& r = m.QuoteTable[row];
    byCodeMarket.InsertFirst(codeMarketKey(r.Code, r.MarketCode), row);
    byCode.InsertFirst(codeKey(r.Code), row);
  }
  ix.RowsIndexed = m.QuoteCount;
  ix.TableRows = m.QuoteTable.HighestRow();
}

void IndexAppendedRow(Market& m, int row) {
  QuoteCodeIndex& ix = m.CodeIndex;
  if (row == m.QuoteCount && ix.RowsIndexed == row - 1 && ix.TableRows == m.QuoteTable.HighestRow() &&
      m.QuoteTable.HasRow(row)) {
    indexRow(ix, m.QuoteTable[row], row);
    ix.RowsIndexed = row;
    return;
  }
  RebuildCodeIndex(m);
}

int ScanQuoteRowOf(const Market& m, std::int32_t code, std::uint8_t marketCode) {
  const int n = rowsInUse(m);
  for (int row = 1; row <= n; ++row) {
    const QuoteRec& r = m.QuoteTable[row];
    if (r.Code == code && r.MarketCode == marketCode) return row;
  }
  return 0;
}

int ScanFirstRowWithCode(const Market& m, std::int32_t code) {
  const int n = rowsInUse(m);
  for (int row = 1; row <= n; ++row)
    if (m.QuoteTable[row].Code == code) return row;
  return 0;
}

int QuoteRowOf(const Market& m, std::int32_t code, std::uint8_t marketCode) {
  if (!indexCurrent(m)) return ScanQuoteRowOf(m, code, marketCode);
  const int row = m.CodeIndex.ByCodeMarket.Find(codeMarketKey(code, marketCode));
  if (row == 0) return 0;
  const QuoteRec* r = m.QuoteTable.Row(row);
  if (r != nullptr && row <= m.QuoteCount && r->Code == code && r->MarketCode == marketCode) return row;
  return ScanQuoteRowOf(m, code, marketCode);  // rows moved without a rebuild
}

int FirstRowWithCode(const Market& m, std::int32_t code) {
  if (!indexCurrent(m)) return ScanFirstRowWithCode(m, code);
  const int row = m.CodeIndex.ByCode.Find(codeKey(code));
  if (row == 0) return 0;
  const QuoteRec* r = m.QuoteTable.Row(row);
  if (r != nullptr && row <= m.QuoteCount && r->Code == code) return row;
  return ScanFirstRowWithCode(m, code);
}

}  // namespace velmo::store
