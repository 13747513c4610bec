#pragma once
// Shared by the tests of the other quote systems' demo files (header only):
// what an import of them may change in a security's quote row.
#include <gtest/gtest.h>

#include <cstdlib>

#include "store/quote_rec.h"

namespace velmo::demo::testing_support {

// The same day and market: the day's volume, amount and last trade stay as
// the row had them; what the other system counted by rules of its own moves
// a little (demo_figures.h).  `recounted` grows when the split into inner and
// outer volume moved, as an import should show somewhere.
inline void ExpectOnlyRecountedFigures(const store::QuoteRec& now, const store::QuoteRec& was, int& recounted) {
  EXPECT_EQ(now.Volume, was.Volume);
  EXPECT_EQ(now.Amount, was.Amount);
  EXPECT_EQ(now.CurVol, was.CurVol);
  EXPECT_EQ(now.LastDir, was.LastDir);
  EXPECT_LE(std::abs(now.OuterVol - was.OuterVol), was.Volume * 3 / 100 + 100);
  EXPECT_EQ(now.InnerVol + now.OuterVol, was.Volume);
  EXPECT_LE(std::abs(now.TickCount - was.TickCount), 3);
  recounted += now.OuterVol != was.OuterVol;
}

}  // namespace velmo::demo::testing_support
