#pragma once
// QuoteTable: the one table of QuoteRec rows of all securities, and the ten
// market sections that divide it.
//
// Rows are numbered from 1; row 0 exists and is never filled.  The row range is
// fixed when the table is created at start-up (by the snapshot load) and never
// grows during a run: there is no way to add a row, so a row beyond
// HighestRow() can never be written.  Rows 1..IndexCount are index rows; the
// counts that say which rows are in use live beside the table in Market.
#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "store/quote_rec.h"

namespace velmo::store {

class QuoteTable {
 public:
  // Makes the table anew with rows 0..highestRow, all empty.  A negative
  // highestRow leaves a table without rows.
  void Create(int highestRow) {
    rows_.assign(highestRow < 0 ? 0 : static_cast<std::size_t>(highestRow) + 1, QuoteRec{});
  }
  // Highest row number; -1 before the table is created.
  int HighestRow() const { return static_cast<int>(rows_.size()) - 1; }
  bool HasRow(int row) const { return row >= 0 && row <= HighestRow(); }

  // The row, or nullptr outside the table (for row numbers that come from
  // files, packets or other tables).
  QuoteRec* Row(int row) { return HasRow(row) ? &rows_[static_cast<std::size_t>(row)] : nullptr; }
  const QuoteRec* Row(int row) const {
    return HasRow(row) ? &rows_[static_cast<std::size_t>(row)] : nullptr;
  }
  // Unchecked in release builds: only for row numbers already known to be in
  // the table (loops up to a count that never exceeds HighestRow()).
  QuoteRec& operator[](int row) {
    assert(HasRow(row));
    return rows_[static_cast<std::size_t>(row)];
  }
  const QuoteRec& operator[](int row) const {
    assert(HasRow(row));
    return rows_[static_cast<std::size_t>(row)];
  }

 private:
  std::vector<QuoteRec> rows_;
};

// One market section: its class and its first and last QuoteTable row, as the
// open-of-day sort sets them.  The bounds come from the state file, so a reader
// range-checks them against the table before using them as rows.
struct SectionEntry {
  std::uint8_t SectionType = 0;
  int SectionFirst = 0;  // 16-bit on file
  int SectionLast = 0;   // 16-bit on file

  bool operator==(const SectionEntry&) const = default;
};

inline constexpr int kSectionCount = 10;
// The section types, always in this order.
inline constexpr std::array<std::uint8_t, kSectionCount> kSectionTypes = {16, 17, 18, 19, 20,
                                                                          33, 34, 35, 36, 37};
// Sections 1..10; entry 0 is unused.
using SectionTable = std::array<SectionEntry, kSectionCount + 1>;

}  // namespace velmo::store
