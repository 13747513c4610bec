#pragma once
// QuoteTable: the one table of QuoteRec rows of all securities, and the ten
// market sections that divide it.
//
// Rows are numbered from 1; row 0 exists and is never filled.  The row range is
// fixed when the table is created at start-up (by the snapshot load) and never
// grows during a run: there is no way to add a row, so a row beyond
// HighestRow() can never be written.  Rows 1..IndexCount are index rows; the
// counts that say which rows are in use live beside the table in Market.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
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
  // Makes the table anew with rows 0..highestRow, rows 1..filled left unset
  // for the caller to write whole at once (the snapshot is read straight into
  // them), the others empty.  Returns the bytes of rows 1..filled; `filled`
  // is cut to the table.  The memory of the table before is reused.
  std::span<std::byte> CreateForFill(int highestRow, int filled) {
    static_assert(std::is_trivially_copyable_v<QuoteRec> && std::is_trivially_destructible_v<QuoteRec>);
    const std::size_t rows = highestRow < 0 ? 0 : static_cast<std::size_t>(highestRow) + 1;
    const std::size_t fill = rows == 0 ? 0 : std::min(static_cast<std::size_t>(std::max(filled, 0)), rows - 1);
    if (rows > rows_.capacity()) rows_.clear();  // nothing to move into the new memory
    rows_.resize(rows);                          // new rows are not cleared (RowAllocator)
    if (rows > 0) rows_[0] = QuoteRec{};
    std::fill(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(fill + 1, rows)), rows_.end(), QuoteRec{});
    if (fill == 0) return {};
    return {reinterpret_cast<std::byte*>(rows_.data() + 1), fill * sizeof(QuoteRec)};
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
  // The rows' memory.  A row made by a resize is left unset, so rows that are
  // read over at once are written only once; every other use of the vector
  // sets its rows.  Row 1 starts on a cache line: the kernel copies the
  // snapshot into it a fifth faster than to an unaligned address.
  struct RowAllocator {
    using value_type = QuoteRec;
    template <typename U>
    struct rebind {
      static_assert(std::is_same_v<U, QuoteRec>);
      using other = RowAllocator;
    };
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kLead = (kLine - sizeof(QuoteRec) % kLine) % kLine;  // row 0 before the line
    static_assert(kLead % alignof(QuoteRec) == 0);

    QuoteRec* allocate(std::size_t n) {
      auto* raw = static_cast<std::byte*>(::operator new(n * sizeof(QuoteRec) + kLead, std::align_val_t{kLine}));
      return reinterpret_cast<QuoteRec*>(raw + kLead);
    }
    void deallocate(QuoteRec* p, std::size_t) noexcept {
      ::operator delete(reinterpret_cast<std::byte*>(p) - kLead, std::align_val_t{kLine});
    }
    void construct(QuoteRec*) noexcept {}
    template <typename... Args>
    void construct(QuoteRec* p, Args&&... args) {
      ::new (static_cast<void*>(p)) QuoteRec(std::forward<Args>(args)...);
    }
    bool operator==(const RowAllocator&) const = default;
  };
  std::vector<QuoteRec, RowAllocator> rows_;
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
