#pragma once
// The code index of the quote table: Code -> first row of any class, and
// (Code, MarketCode) -> first row, so the intake, the index processing and
// the code selections find a security without scanning the table.  It answers
// exactly as a scan of rows 1..QuoteCount in order would.
//
// Most codes are held in one class only, so the first map says, with the
// first row, its class and whether the code was met in another class too;
// only the rows of such codes go into the second map.  A rebuild then makes
// one entry per code, not two per row.
//
// Keeping it current is the table writers' duty:
//  - LoadQuoteSnapshot, InitIndexTable and AppendQuoteRow keep it current
//    themselves;
//  - whoever reorders rows (the open-of-day sort, the code-table append) or
//    changes a row's Code or MarketCode in place calls RebuildCodeIndex after.
// As a safety net a lookup checks what it finds against the row itself and
// falls back to the scan when the row no longer holds that code (and class),
// and when the index was built over another number of rows or another table
// size (a table made anew, QuoteCount set by hand).  A code given to a row in
// place without a rebuild, while QuoteCount stays, is not seen: that is the
// one case the net cannot catch.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "store/quote_rec.h"
#include "store/quote_table.h"

namespace velmo::store {

struct Market;

// The table under both maps: open addressing with linear probing over 64-bit
// entries, a key in the bits from KeyShift up and the entry's values below
// (0: an empty slot).  Keys are never removed (a rebuild starts afresh).
// Room is kept a third above the entries (at most three quarters full, two
// thirds after a rebuild), so a lookup reads about two slots while the table
// stays small: the load that builds it is bound by what its memory pushes
// out of the caches.  It is cleared by one memset.
template <int KeyShift>
class PackedTable {
 public:
  // Empties the table, with room for `expected` keys.
  void Clear(std::size_t expected);
  std::size_t size() const { return used_; }

 protected:
  // The slot holding `key`, or the empty one where it would go; the table
  // must have slots.
  std::uint64_t* slotFor(std::uint64_t key) {
    for (std::size_t i = hashOf(key) & mask_;; i = (i + 1) & mask_) {
      std::uint64_t& e = slots_[i];
      if (e == 0 || (e >> KeyShift) == key) return &e;
    }
  }
  const std::uint64_t* slotFor(std::uint64_t key) const { return const_cast<PackedTable*>(this)->slotFor(key); }
  // Makes room for one more key.
  void reserveOne() {
    if (slots_.empty() || (std::size_t{used_} + 1) * 4 > slots_.size() * 3)
      resize(std::max<std::size_t>(slots_.size() * 2, 16));
  }
  std::size_t hashOf(std::uint64_t k) const {
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void resize(std::size_t capacity);
  std::vector<std::uint64_t> slots_;
  // 32-bit, so the compiler knows a store to a slot never changes them and
  // keeps them in registers through a rebuild's inserts.
  std::uint32_t mask_ = 0;
  std::int32_t shift_ = 63;
  std::uint32_t used_ = 0;
};

// Key (up to 40 bits) -> the first row given for it (up to 24 bits).
class CodeRowMap : public PackedTable<24> {
 public:
  static constexpr int kMaxRow = (1 << 24) - 1;
  // Keeps the first row given for a key; `row` is 1..kMaxRow.
  void InsertFirst(std::uint64_t key, int row) {
    reserveOne();
    std::uint64_t* e = slotFor(key);
    if (*e != 0) return;  // an earlier row holds it
    *e = (key << 24) | static_cast<std::uint64_t>(row);
    ++used_;
  }
  // The row of `key`, 0 when absent.
  int Find(std::uint64_t key) const { return slots_.empty() ? 0 : static_cast<int>(*slotFor(key) & kMaxRow); }
};

// Code -> its first row, that row's class and whether a later row holds the
// code in another class (code, class, mark and row in one entry).
class FirstRowMap : public PackedTable<32> {
 public:
  static constexpr int kMaxRow = (1 << 23) - 1;
  struct Entry {
    int row = 0;  // 0: the code is absent
    std::uint8_t market = 0;
    bool otherClasses = false;
  };
  enum class Met { kNew, kSameClass, kOtherClass };

  Entry Find(std::int32_t code) const {
    if (slots_.empty()) return {};
    const std::uint64_t e = *slotFor(keyOf(code));
    return {static_cast<int>(e & kMaxRow), static_cast<std::uint8_t>(e >> 24), (e & kOtherMark) != 0};
  }
  // Enters a row (`row` 1..kMaxRow): kNew when its code was absent, else
  // kSameClass or kOtherClass by the class of the code's first row (which is
  // then marked as met in other classes).
  Met Insert(std::int32_t code, std::uint8_t market, int row) {
    reserveOne();
    return InsertIntoRoom(code, market, row);
  }
  // Insert where the room is known to be there (Clear's `expected` not used up).
  Met InsertIntoRoom(std::int32_t code, std::uint8_t market, int row) {
    const std::uint64_t k = keyOf(code);
    std::uint64_t* e = slotFor(k);
    if (*e == 0) {
      *e = (k << 32) | (std::uint64_t{market} << 24) | static_cast<std::uint64_t>(row);
      ++used_;
      return Met::kNew;
    }
    if (static_cast<std::uint8_t>(*e >> 24) == market) return Met::kSameClass;
    *e |= kOtherMark;
    return Met::kOtherClass;
  }

 private:
  static constexpr std::uint64_t kOtherMark = std::uint64_t{1} << 23;
  static std::uint64_t keyOf(std::int32_t code) { return static_cast<std::uint32_t>(code); }
};

struct QuoteCodeIndex {
  FirstRowMap ByCode;        // Code -> first row of any class, its class, met in others
  CodeRowMap ByCodeMarket;   // (Code, MarketCode) -> first row, for codes met in several classes
  int RowsIndexed = -1;      // QuoteCount the index covers; -1 never built
  int TableRows = -1;        // the table's highest row when built
};

// Builds the index anew over rows 1..QuoteCount (bounded by the table).
void RebuildCodeIndex(Market& m);

// RebuildCodeIndex row by row, for a caller that walks the rows anyway: the
// snapshot load walks them once for everything, as each walk over thousands
// of rows that have just been read costs a good share of the load.  Rows are
// added in order 1..Rows(), each once; the index is current from Finish on
// (lookups scan before).
class CodeIndexBuilder {
 public:
  explicit CodeIndexBuilder(Market& m);
  int Rows() const { return rows_; }
  // Inline, as it runs once a row.
  void Add(int row) {
    if (row < 1 || row > rows_ || added_ == rows_) return;
    ++added_;  // at most one code a row: the room Clear made for rows_ holds them
    Enter(ix_, table_[row], row, true);
  }
  void Finish();

  // One row into an index (also the append's one entry).
  static void Enter(QuoteCodeIndex& ix, const QuoteRec& r, int row, bool roomMade = false) {
    const auto met = roomMade ? ix.ByCode.InsertIntoRoom(r.Code, r.MarketCode, row)
                              : ix.ByCode.Insert(r.Code, r.MarketCode, row);
    if (met == FirstRowMap::Met::kOtherClass) ix.ByCodeMarket.InsertFirst(CodeMarketKey(r.Code, r.MarketCode), row);
  }
  static std::uint64_t CodeMarketKey(std::int32_t code, std::uint8_t market) {
    return (std::uint64_t{static_cast<std::uint32_t>(code)} << 8) | market;
  }

 private:
  Market& m_;
  QuoteCodeIndex& ix_;
  const QuoteTable& table_;
  int rows_ = 0;  // 0 when the table is past what an entry holds
  int added_ = 0;
};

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
