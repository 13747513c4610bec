/*
 * Builds and queries the index that finds a quote row by code, with or without its class. A
 * builder marks the index as not current, enters rows in ascending order so the first row wins,
 * and records the covered sizes in Finish. Lookups compare those sizes with the market, check the
 * row found, and otherwise use a linear scan, which defines the right answer.
 */
#include "store/quote_code_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "store/market.h"

namespace velmo::store {

namespace {

std::uint64_t codeMarketKey(std::int32_t code, std::uint8_t market) {
  return CodeIndexBuilder::CodeMarketKey(code, market);
}

// The inner max keeps the upper bound at 0 or more, since std::clamp requires it not to lie below
// the lower one.
int rowsInUse(const Market& m) { return std::clamp(m.QuoteCount, 0, std::max(m.QuoteTable.HighestRow(), 0)); }

bool indexCurrent(const Market& m) {
  return m.CodeIndex.RowsIndexed == m.QuoteCount && m.CodeIndex.TableRows == m.QuoteTable.HighestRow();
}

// The row a lookup found, when it still holds the code (and the class, when
// given) and is in use; else 0, and the caller scans.
const QuoteRec* stillHolds(const Market& m, int row, std::int32_t code, int marketCode) {
  const QuoteRec* r = m.QuoteTable.Row(row);
  if (r == nullptr || row > m.QuoteCount || r->Code != code || (marketCode >= 0 && r->MarketCode != marketCode))
    return nullptr;
  return r;
}

}  // namespace

template <int KeyShift>
void PackedTable<KeyShift>::resize(std::size_t capacity) {
  std::vector<std::uint64_t> old = std::move(slots_);
  // The capacity must be a power of two, as the mask and shift depend on it: 16 slots give mask 15
  // and shift 60, so the top four bits of the hash product choose the slot.
  slots_.assign(capacity, 0);
  mask_ = static_cast<std::uint32_t>(capacity - 1);
  shift_ = 64 - std::countr_zero(capacity);
  for (const std::uint64_t e : old)
    if (e != 0) *slotFor(e >> KeyShift) = e;
}

template <int KeyShift>
void PackedTable<KeyShift>::Clear(std::size_t expected) {
  // Room for 1000 keys asks for 1500 slots and gets 2048; the minimum is 16.
  const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(expected + expected / 2, 16));
  used_ = 0;
  if (slots_.size() == capacity) {  // a rebuild of the same table: keep the room
    std::memset(slots_.data(), 0, slots_.size() * sizeof(std::uint64_t));
    return;
  }
  // Dropped first, or resize would carry the old entries into the new table.
  slots_.clear();
  resize(capacity);
}

// The member definitions live in this file, so each KeyShift in use needs its instantiation here,
// or callers elsewhere would not link.
template class PackedTable<24>;
template class PackedTable<32>;

CodeIndexBuilder::CodeIndexBuilder(Market& m) : m_(m), ix_(m.CodeIndex), table_(m.QuoteTable) {
  const int n = rowsInUse(m);
  ix_.RowsIndexed = ix_.TableRows = -1;  // not current until Finish
  ix_.ByCode.Clear(static_cast<std::size_t>(n));
  ix_.ByCodeMarket.Clear(0);  // grows with the codes met in several classes
  // Rows past what an entry holds: no index, the lookups scan.
  rows_ = m.QuoteTable.HighestRow() > FirstRowMap::kMaxRow ? 0 : n;
}

void CodeIndexBuilder::Finish() {
  if (m_.QuoteTable.HighestRow() > FirstRowMap::kMaxRow) return;
  // Stores QuoteCount itself, not the clamped row count, because indexCurrent compares with the
  // raw value.
  m_.CodeIndex.RowsIndexed = m_.QuoteCount;
  m_.CodeIndex.TableRows = m_.QuoteTable.HighestRow();
}

void RebuildCodeIndex(Market& m) {
  CodeIndexBuilder b(m);
  for (int row = 1; row <= b.Rows(); ++row) b.Add(row);
  b.Finish();
}

void IndexAppendedRow(Market& m, int row) {
  QuoteCodeIndex& ix = m.CodeIndex;
  // With rows 1..9 indexed, row 10 is entered alone only if QuoteCount is now 10 and the table
  // size is unchanged; otherwise everything is rebuilt.
  if (row >= 1 && row == m.QuoteCount && ix.RowsIndexed == row - 1 && ix.TableRows == m.QuoteTable.HighestRow() &&
      m.QuoteTable.HasRow(row)) {
    CodeIndexBuilder::Enter(ix, m.QuoteTable[row], row);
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
  const FirstRowMap::Entry first = m.CodeIndex.ByCode.Find(code);
  if (first.row == 0) return 0;
  // Rows moved without a rebuild show as a row no longer holding what it did.
  if (stillHolds(m, first.row, code, first.market) == nullptr) return ScanQuoteRowOf(m, code, marketCode);
  if (first.market == marketCode) return first.row;
  // Suppose a code is in class 1 at row 5 and class 2 at row 9. The first map answers class 1;
  // class 2 needs the second map, which gives 9, and class 3 is found in neither. Without the
  // mark, a differing class is simply absent.
  if (!first.otherClasses) return 0;
  const int row = m.CodeIndex.ByCodeMarket.Find(codeMarketKey(code, marketCode));
  if (row == 0) return 0;
  return stillHolds(m, row, code, marketCode) != nullptr ? row : ScanQuoteRowOf(m, code, marketCode);
}

int FirstRowWithCode(const Market& m, std::int32_t code) {
  if (!indexCurrent(m)) return ScanFirstRowWithCode(m, code);
  const int row = m.CodeIndex.ByCode.Find(code).row;
  if (row == 0) return 0;
  return stillHolds(m, row, code, -1) != nullptr ? row : ScanFirstRowWithCode(m, code);
}

}  // namespace velmo::store
