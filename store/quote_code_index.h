#pragma once
// The code index of the quote table: (Code, MarketCode) -> first row, and
// Code -> first row of any class, so the intake, the index processing and the
// code selections find a security without scanning the table.  It answers
// exactly as a scan of rows 1..QuoteCount in order would.
//
// Keeping it current is the table writers' duty:
//  - LoadQuoteSnapshot, InitIndexTable and AppendQuoteRow keep it current
//    themselves;
//  - whoever reorders rows (the open-of-day sort, the code-table append) or
//    changes a row's Code or MarketCode in place calls RebuildCodeIndex after.
// As a safety net a lookup checks what it finds against the row itself and
// falls back to the scan when the row no longer holds that code, and when the
// index was built over another number of rows or another table size (a table
// made anew, QuoteCount set by hand).  A code given to a row in place without a
// rebuild, while QuoteCount stays, is not seen: that is the one case the net
// cannot catch.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace velmo::store {

struct Market;

// Open addressing with linear probing; keys are never removed (a rebuild
// starts afresh).  Room is kept at least twice the entries, so a lookup reads
// one or two slots.
class CodeRowMap {
 public:
  void Clear(std::size_t expected);
  // Keeps the first row given for a key.  Inline: a rebuild makes two per row.
  void InsertFirst(std::uint64_t key, int row) {
    if (slots_.empty() || (used_ + 1) * 2 > slots_.size()) resize(std::max<std::size_t>(slots_.size() * 2, 16));
    for (std::size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
      Entry& e = slots_[i];
      if (e.row == 0) {
        e = Entry{key, row};
        ++used_;
        return;
      }
      if (e.key == key) return;  // an earlier row holds it
    }
  }
  // The row of `key`, 0 when absent.
  int Find(std::uint64_t key) const {
    if (slots_.empty()) return 0;
    for (std::size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
      const Entry& e = slots_[i];
      if (e.row == 0) return 0;
      if (e.key == key) return e.row;
    }
  }
  std::size_t size() const { return used_; }

 private:
  struct Entry {
    std::uint64_t key = 0;
    int row = 0;  // 0: empty
  };
  std::size_t hash(std::uint64_t k) const {
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void resize(std::size_t capacity);
  std::vector<Entry> slots_;
  std::size_t mask_ = 0;
  int shift_ = 63;
  std::size_t used_ = 0;
};

struct QuoteCodeIndex {
  CodeRowMap ByCodeMarket;  // (Code, MarketCode) -> first row
  CodeRowMap ByCode;        // Code -> first row of any class
  int RowsIndexed = -1;     // QuoteCount the index covers; -1 never built
  int TableRows = -1;       // the table's highest row when built
};

// Builds the index anew over rows 1..QuoteCount (bounded by the table).
void RebuildCodeIndex(Market& m);

// Brings the index up to date after row QuoteCount was appended (AppendQuoteRow
// calls it): one entry when the index covered the rows before, else a rebuild.
void IndexAppendedRow(Market& m, int row);

// The first row 1..QuoteCount with this Code and MarketCode; 0 none.
int QuoteRowOf(const Market& m, std::int32_t code, std::uint8_t marketCode);
// The first row 1..QuoteCount with this Code, whatever its class; 0 none.
int FirstRowWithCode(const Market& m, std::int32_t code);

// The plain scans the index stands in for (also its fallback).
int ScanQuoteRowOf(const Market& m, std::int32_t code, std::uint8_t marketCode);
int ScanFirstRowWithCode(const Market& m, std::int32_t code);

}  // namespace velmo::store
