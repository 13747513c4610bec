#pragma once
// The receive loop's lookup of a security's QuoteTable row by code and class,
// hundreds of times a tick.  A small hash of the rows found before answers
// without scanning the table; every answer is checked against the row itself
// (it must be in use and hold that code and class), so a table that was
// sorted, cleared or reloaded since simply costs one scan per security.
#include <cstdint>
#include <vector>

#include "store/market.h"

namespace velmo::receive {

// The spec's scan: the first row 1..QuoteCount with this code and class, 0
// when none.
int ScanQuoteRow(const store::Market& m, std::int32_t code, std::uint8_t classByte);

class QuoteRowCache {
 public:
  // Same answer as ScanQuoteRow for a table in which a (code, class) pair
  // stands in one row only, as the intake and the open-of-day sort keep it.
  int Find(const store::Market& m, std::int32_t code, std::uint8_t classByte);

 private:
  struct Entry {
    std::int64_t key = -1;  // -1 empty
    int row = 0;
  };
  void reset(int highestRow);
  std::vector<Entry> entries_;  // a power of two, at most half full
  std::size_t used_ = 0;
  int highestRow_ = -2;
};

}  // namespace velmo::receive
