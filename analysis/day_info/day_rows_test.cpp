/*
 * Pins the exact texts of the pop-up rows and the clamping of a drag, using bars small enough to
 * check by hand. Bar and RangeBars build the input, and AsVector lets a whole set of rows be
 * compared at once, including which rows have no value. The expected strings contain their leading
 * blanks, so a changed picture fails here.
 */
#include "analysis/day_info/day_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmo::analysis {
namespace day_rows_test {
namespace {

using Rows = std::vector<std::optional<std::string>>;

// A vector compares and prints as a whole, so a failure shows all rows together.
Rows AsVector(const InqRowTexts& r) { return Rows(r.begin(), r.end()); }

store::BarRec Bar(std::int32_t date, float open, float high, float low, float close, float average,
                  std::int32_t volume) {
  return {date, open, high, low, close, average, volume, 0};
}

// Stock case by hand: 10.8 x 123456 = 1333324.8 yuan, or 133万; turnover is 12.3456 / 5000 =
// 0.247%, shown as 0.25%; the P/E is 11.00 x 1000 / 250 = 44.00. The cases with zero or negative
// figures expect "", a blanked row, not a missing value.
TEST(DayInfoRows, EveryRowOfAStockAnIndexAndTheZeroFiguresReadsAsItsPicture) {
  const store::BarRec b = Bar(20240105, 10.5f, 11.25f, 10.125f, 11.0f, 10.8f, 123456);
  struct Case {
    const char* name;
    DayFigures figures;
    bool index;
    Rows want;
  } cases[] = {
      {"stock",
       {5000, 250},
       false,
       {" 20240105", " 10.50", " 11.25", " 10.125", " 11.00", " 1235手", " 133万", " 0.25%", " 44.00", " 5000",
        " 0.250", " 10.80"}},
      // No float and no earnings: turnover and P/E stay empty, the figures show 0.
      {"zero float and earnings",
       {0, 0},
       false,
       {" 20240105", " 10.50", " 11.25", " 10.125", " 11.00", " 1235手", " 133万", "", "", " 0", " 0.000",
        " 10.80"}},
      {"negative earnings",
       {5000, -120},
       false,
       {" 20240105", " 10.50", " 11.25", " 10.125", " 11.00", " 1235手", " 133万", " 0.25%", "", " 5000",
        " -0.120", " 10.80"}},
      // An index's volume field is its amount: both rows show it in millions.
      {"index",
       {0, 0},
       true,
       {" 20240105", " 10.50", " 11.25", " 10.125", " 11.00", " 1235百万", " 1235百万", "", "", " 0", " 0.000",
        " 10.80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AsVector(DayInfoRows(&b, &c.figures, c.index, false)), c.want);
  }
}

TEST(DayInfoRows, TheCdpViewWritesTheFiveLevelsAndLeavesTheOtherRowsAlone) {
  const store::BarRec b = Bar(20240105, 10.0f, 10.5f, 9.9f, 10.2f, 10.1f, 1000);
  const DayFigures f{5000, 250};
  // The std::nullopt entries are rows the CDP view must not write. Figures are passed although
  // this view uses none, which shows that rows 7 and 9 carry levels and not turnover or earnings.
  const Rows want = {" 20240105", " 10.80", std::nullopt, " 10.50", std::nullopt, " 10.20", std::nullopt,
                     " 9.90",     std::nullopt, " 9.60", std::nullopt, std::nullopt};
  EXPECT_EQ(AsVector(DayInfoRows(&b, &f, false, true)), want);
  EXPECT_EQ(InqCaptions(true)[0], "日期时间");
  EXPECT_EQ(InqCaptions(true)[2], "");
  EXPECT_EQ(InqCaptions(false)[0], "日期时间");
  EXPECT_EQ(InqTitle("浦发银行", true), "逆向预测==浦发银行");
  EXPECT_EQ(InqTitle("浦发银行", false), "浦发银行");
}

TEST(DayInfoRows, WithoutABarNothingIsWrittenAndWithoutAQuoteRowTheFiguresStay) {
  // Rows(kInqRows) is twelve optionals without a value, so the comparison fails if any row is
  // written.
  EXPECT_EQ(AsVector(DayInfoRows(nullptr, nullptr, false, false)), Rows(kInqRows));
  const store::BarRec b = Bar(1051030, 10, 10, 10, 10, 10, 100);  // a 5-minute bar's date field
  const InqRowTexts r = DayInfoRows(&b, nullptr, false, false);
  EXPECT_EQ(r[0], " 1051030");
  for (int i = 7; i <= 10; ++i) EXPECT_FALSE(r[static_cast<std::size_t>(i)].has_value()) << i;
}

// Bars 1..5 (position 0 the zero bar).
std::vector<store::BarRec> RangeBars() {
  // Position 0 is a filler because RegionStatsRows counts bars from 1.
  return {{},
          Bar(20240102, 10.0f, 10.2f, 9.8f, 10.0f, 10.0f, 10000),
          Bar(20240103, 10.0f, 11.5f, 9.9f, 11.2f, 10.5f, 20000),
          Bar(20240104, 11.0f, 11.2f, 9.5f, 10.0f, 10.2f, 0),  // suspended: no volume
          Bar(20240105, 10.0f, 11.1f, 9.9f, 11.0f, 10.8f, 15050),
          Bar(20240108, 11.0f, 11.3f, 10.9f, 11.1f, 11.0f, 5000)};
}

TEST(RegionStats, TheRowsOfARangeWithAGapInItsVolume) {
  const auto bars = RangeBars();
  // Bar 5 lies outside the range. Bar 3 has no volume, yet its low of 9.50 still counts, so the
  // swing is 11.50 - 9.50 = 2.00, and 2.00 / 9.50 = 21.05%. The change compares closes only: 11.00
  // - 10.00 = 1.00, or 10.00%. Turnover is 450 / 100 / 1000 = 0.45%.
  const auto rows = RegionStatsRows(bars, 5, 1, 4, 1000);
  // Hands 100 + 200 + 0 + 150.5 -> 450 (a half to even); cost 1000 + 2100 +
  // 0 + 1625.4 = 4725.4, over 450 hands 10.501.
  const std::array<std::string, kQyRows> want = {
      "20240102-20240105", "11.50", "9.50", "1.00 10.00%", "2.00 21.05%", "450", "10.501", "0.45%", "1000"};
  EXPECT_EQ(rows, want);
}

TEST(RegionStats, ARangeWithoutVolumeShowsZeroHandsAndNoCost) {
  std::vector<store::BarRec> bars = RangeBars();
  // With no hands the average cost would divide by zero, so row 6 must stay empty, while turnover,
  // divided by the float, is a plain 0.00%.
  for (auto& b : bars) b.Volume = 0;
  const auto rows = RegionStatsRows(bars, 5, 2, 3, 1000);
  EXPECT_EQ(rows[5], "0");
  EXPECT_EQ(rows[6], "");
  EXPECT_EQ(rows[7], "0.00%");
  // Without float shares the turnover stays empty.
  EXPECT_EQ(RegionStatsRows(bars, 5, 2, 3, 0)[7], "");
}

TEST(RegionStats, TheDraggedBarsAreClampedIntoTheViewAndOrdered) {
  struct Case {
    const char* name;
    int a, b;
    std::optional<BarSpan> want;
  } cases[] = {
      {"left to right", 3, 7, BarSpan{3, 7}},
      {"right to left", 7, 3, BarSpan{3, 7}},
      {"one bar", 5, 5, std::nullopt},
      {"from left of the pane", -4, 6, BarSpan{2, 6}},
      {"both left of the pane", -4, 0, std::nullopt},
      {"past the last visible bar", 4, 30, BarSpan{4, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bars 2 to 8 are visible out of 10. A drag from -4 to 6 becomes 2 to 6, one from 4 to 30
    // becomes 4 to 8, and one from -4 to 0 puts both ends on bar 2, which is no range.
    const auto got = RegionBars(c.a, c.b, 2, 8, 10);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    // The fields are compared one by one because BarSpan defines no equality operator.
    if (got) {
      EXPECT_EQ(got->First, c.want->First);
      EXPECT_EQ(got->Last, c.want->Last);
    }
  }
}

}  // namespace
}  // namespace day_rows_test
}  // namespace velmo::analysis
