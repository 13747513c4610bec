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
// one or two slots.  An entry is one 64-bit word, key above row (0: empty),
// so the table is half the size of a key-and-row pair and is cleared by one
// memset.
class CodeRowMap {
 public:
  // Keys take up to 40 bits, rows up to 24.
  static constexpr int kRowBits = 24;
  static constexpr int kMaxRow = (1 << kRowBits) - 1;

  // Empties the map, with room for `expected` keys.
  void Clear(std::size_t expected);
  // Keeps the first row given for a key; `row` is 1..kMaxRow.
  void InsertFirst(std::uint64_t key, int row) {
    if (slots_.empty() || (used_ + 1) * 2 > slots_.size()) resize(std::max<std::size_t>(slots_.size() * 2, 16));
    used_ += insertInto(slots_.data(), mask_, shift_, key, row);
  }
  // The row of `key`, 0 when absent.
  int Find(std::uint64_t key) const {
    if (slots_.empty()) return 0;
    const std::uint64_t keyPart = key << kRowBits;
    for (std::size_t i = hashOf(key, shift_) & mask_;; i = (i + 1) & mask_) {
      const std::uint64_t e = slots_[i];
      if (e == 0) return 0;
      if ((e & ~kRowMask) == keyPart) return static_cast<int>(e & kRowMask);
    }
  }
  std::size_t size() const { return used_; }

  // Inserts into the room Clear made, at most the `expected` keys it was
  // given: no growth check per key and the table's shape held in registers,
  // for the rebuild.
  class Filler {
   public:
    explicit Filler(CodeRowMap& map) : map_(map), slots_(map.slots_.data()), mask_(map.mask_), shift_(map.shift_) {}
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;
    ~Filler() { map_.used_ += added_; }
    // Starts fetching the slot of a key that goes in a little later.
    void Prefetch(std::uint64_t key) const { __builtin_prefetch(slots_ + (hashOf(key, shift_) & mask_), 1); }
    void InsertFirst(std::uint64_t key, int row) { added_ += insertInto(slots_, mask_, shift_, key, row); }

   private:
    CodeRowMap& map_;
    std::uint64_t* slots_;
    std::size_t mask_;
    int shift_;
    std::size_t added_ = 0;
  };

 private:
  static constexpr std::uint64_t kRowMask = (std::uint64_t{1} << kRowBits) - 1;
  static std::size_t hashOf(std::uint64_t k, int shift) {
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> shift);
  }
  // 1 when the key went in, 0 when an earlier row holds it.
  static int insertInto(std::uint64_t* slots, std::size_t mask, int shift, std::uint64_t key, int row) {
    const std::uint64_t keyPart = key << kRowBits;
    for (std::size_t i = hashOf(key, shift) & mask;; i = (i + 1) & mask) {
      std::uint64_t& e = slots[i];
      if (e == 0) {
        e = keyPart | static_cast<std::uint64_t>(row);
        return 1;
      }
      if ((e & ~kRowMask) == keyPart) return 0;
    }
  }
  void resize(std::size_t capacity);
  std::vector<std::uint64_t> slots_;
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
