/*
 * Checks that the view functions pick the right inputs for the formatters. ShownShare builds a
 * fresh market, the tests move CurIdx or CurMarket, and results are compared with a direct
 * formatter call on data chosen by hand. A few fixed values then make sure the two sides do not
 * agree merely by both being empty.
 */
#include "analysis/day_info/day_info_view.h"

#include <gtest/gtest.h>

#include "store/bars.h"
#include "store/quote_test_fixture.h"

namespace day_info_view_test {
namespace {

using namespace velmo;
using namespace velmo::analysis;

// The three-security market with the share 浦发银行 current and three day bars.
store::Market ShownShare() {
  store::Market m = store::testing_support::ThreeSecurityMarket();
  m.CurIdx = 2;
  m.CurMarket = m.QuoteTable[2].MarketCode;
  m.QuoteTable[2].FloatShares = 5000;
  m.QuoteTable[2].Eps = 250;
  store::MakeBarArray(m.Kline.Bars, 3);
  // Bars count from 1, so the loop fills positions 1 to 3 and leaves position 0 as MakeBarArray
  // made it.
  for (int i = 1; i <= 3; ++i)
    m.Kline.Bars[static_cast<std::size_t>(i)] = {20240100 + i, 10.5f, 11.25f, 10.125f, 11.0f, 10.8f, 123456 * i, 0};
  m.Kline.BarCount = 3;
  return m;
}

TEST(DayInfoRowsOf, TheBarTheFiguresAndTheIndexFormAreTheCurrentSecuritys) {
  struct Case {
    const char* name;
    int bar;
    int curIdx;
    bool indexMarket;
    bool cdp;
  } cases[] = {
      {"no bar at 0", 0, 2, false, false},   {"first bar", 1, 2, false, false},
      {"last bar", 3, 2, false, false},      {"past the last", 4, 2, false, false},
      {"no quote row", 2, 99, false, false}, {"an index", 2, 1, true, false},
      {"the CDP view", 2, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::Market m = ShownShare();
    m.CurIdx = c.curIdx;
    if (c.indexMarket) m.CurMarket = m.QuoteTable[1].MarketCode;
    // The valid range is spelled out here instead of calling store::BarAt, so a wrong bound there
    // fails the cases for bars 0 and 4.
    const store::BarRec* bar = c.bar >= 1 && c.bar <= 3 ? &m.Kline.Bars[static_cast<std::size_t>(c.bar)] : nullptr;
    const store::QuoteRec* row = m.QuoteTable.Row(c.curIdx);
    DayFigures figures;
    if (row) figures = {row->FloatShares, row->Eps};
    EXPECT_EQ(DayInfoRowsOf(m, c.bar, c.cdp), DayInfoRows(bar, row ? &figures : nullptr, c.indexMarket, c.cdp));
  }
  // The cases above read what they should: a bar fills the date row, a
  // missing quote row leaves the figures alone.
  store::Market m = ShownShare();
  EXPECT_EQ(DayInfoRowsOf(m, 3, false)[0], DateText(20240103));
  EXPECT_FALSE(DayInfoRowsOf(m, 4, false)[0].has_value());
  m.CurIdx = 99;
  EXPECT_FALSE(DayInfoRowsOf(m, 3, false)[9].has_value());
}

TEST(RegionStatsOf, ARangeUsesTheCurrentFloatAndNoRangeGivesNothing) {
  store::Market m = ShownShare();
  // The drag runs backwards on purpose: ends 3 and 1 must come out as the span 1 to 3.
  const auto rows = RegionStatsOf(m, 3, 1, 1, 3);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(*rows, RegionStatsRows(m.Kline.Bars, 3, 1, 3, 5000));
  EXPECT_FALSE(RegionStatsOf(m, 2, 2, 1, 3).has_value());
  m.CurIdx = 99;
  EXPECT_EQ(RegionStatsOf(m, 1, 2, 1, 3), RegionStatsRows(m.Kline.Bars, 3, 1, 2, 0));
  EXPECT_EQ(CurrentSecurityName(m), "");
  m.CurIdx = 2;
  // Twelve bytes are four characters of three UTF-8 bytes each; the cut drops whatever follows
  // them in the stored name.
  EXPECT_EQ(CurrentSecurityName(m).substr(0, 12), "浦发银行");
}

}  // namespace
}  // namespace day_info_view_test
