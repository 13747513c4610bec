#include "analysis/overlays/chip_distribution.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/recording_canvas.h"
#include "store/quote_rec.h"

namespace velmo::analysis {
namespace chip_distribution_test {
namespace {

store::BarRec Bar(float low, float high, float close, std::int32_t volume) {
  store::BarRec b;
  b.Low = low;
  b.High = high;
  b.Open = b.Close = close;
  b.Volume = volume;
  return b;
}

// The visible price range 8..34.25: the float variant's step is 0.125, so
// bin k stands for the price 8 + k / 8 exactly.
struct Chips {
  std::vector<store::BarRec> bars{store::BarRec{}};
  ChipView View(std::int32_t floatShares = 100, int market = store::MarketCode::kShA) const {
    return ChipView{{bars, static_cast<int>(bars.size()) - 1}, 8.0f, 34.25f, 26.25f, 20, 220,
                    ChipSecurity{market, floatShares, "NAME    ", "600000"}};
  }
  std::int64_t Sum(const ChipModel& m) const { return std::accumulate(m.Bins.begin(), m.Bins.end(), std::int64_t{0}); }
};

TEST(ChipDistribution, ABarsVolumeStandsOnTheBinsOfItsOwnSpan) {
  Chips c;
  c.bars.push_back(Bar(10, 10, 10, 5000));      // flat: one bin, at 10
  c.bars.push_back(Bar(12, 12.5f, 12, 3000));  // 12 .. 12.5: bins 32..36
  ChipModel m;
  ChipWalk(ChipVariant::Float, c.View(), 2, m);
  ASSERT_TRUE(m.Computable);
  EXPECT_FLOAT_EQ(m.Step, 0.125f);
  EXPECT_EQ(m.Bins[16], 5000);
  for (int k = 32; k <= 36; ++k) EXPECT_EQ(m.Bins[static_cast<std::size_t>(k)], 600) << k;
  EXPECT_EQ(c.Sum(m), 8000);
  EXPECT_EQ(m.WalkTotal, 80);  // hands
}

TEST(ChipDistribution, TheWalkStopsOnceTheFloatIsCoveredByABarInsideTheRange) {
  Chips c;
  c.bars.push_back(Bar(9, 9, 9, 4000));
  c.bars.push_back(Bar(9, 9, 9, 4000));
  c.bars.push_back(Bar(40, 41, 40, 9000));  // above the range: counted, never spread, never stops
  c.bars.push_back(Bar(9, 9, 9, 4000));
  ChipModel m;
  // A float of 1 (10,000 shares): 100 hands.  Bar 4 gives 40 hands, bar 3 130.
  ChipWalk(ChipVariant::Float, c.View(1), 4, m);
  EXPECT_EQ(m.LastWalked, 2);
  EXPECT_EQ(m.WalkTotal, 170);
  EXPECT_EQ(c.Sum(m), 8000);
  // Three times the float: the walk reaches bar 1 and ends there.
  ChipWalk(ChipVariant::Trade, c.View(1), 4, m);
  EXPECT_EQ(m.LastWalked, 1);
  // Bars after the chip bar are never used.
  ChipWalk(ChipVariant::Trade, c.View(1), 2, m);
  EXPECT_EQ(m.WalkTotal, 80);
}

TEST(ChipDistribution, AnIndexTakesItsOwnFloatInTheFloatVariantOnlyAndNoFloatTakes8000) {
  Chips c;
  c.bars.push_back(Bar(9, 9, 9, 1000));
  ChipModel m;
  ChipWalk(ChipVariant::Float, c.View(5, store::MarketCode::kIndex), 1, m);
  EXPECT_FLOAT_EQ(m.Float, 9900);
  ChipWalk(ChipVariant::Trade, c.View(5, store::MarketCode::kIndex), 1, m);
  EXPECT_FLOAT_EQ(m.Float, 5);
  ChipWalk(ChipVariant::Trade, c.View(0), 1, m);
  EXPECT_FLOAT_EQ(m.Float, 8000);
}

TEST(ChipDistribution, SixtyFourBitBinsHoldThreeTimesALargeFloatOverALongHistory) {
  Chips c;
  for (int i = 0; i < 5000; ++i) c.bars.push_back(Bar(20, 20, 20, 2'000'000'000));
  ChipModel m;
  ChipWalk(ChipVariant::Trade, c.View(2'000'000'000), 5000, m);
  EXPECT_EQ(m.LastWalked, 1);
  EXPECT_EQ(m.WalkTotal, 5000LL * 20'000'000);
  EXPECT_EQ(c.Sum(m), 5000LL * 2'000'000'000);
}

TEST(ChipDistribution, NoBinBeyondTheRangeIsFilledAndAFlatRangeTakesTheLeastStep) {
  Chips c;
  c.bars.push_back(Bar(34.25f, 34.25f, 34.25f, 700));  // the very top of the range
  ChipModel m;
  ChipWalk(ChipVariant::Float, c.View(), 1, m);
  EXPECT_EQ(m.Bins[210], 700);
  for (std::size_t k = 211; k < m.Bins.size(); ++k) EXPECT_EQ(m.Bins[k], 0) << k;
  ChipView flat = c.View();
  flat.RangeLow = flat.RangeHigh = 34.25f;
  ChipWalk(ChipVariant::Float, flat, 1, m);
  EXPECT_FLOAT_EQ(m.Step, 0.01f);
  EXPECT_EQ(m.Bins[0], 700);
  flat.Security.Market = store::MarketCode::kShB;
  ChipWalk(ChipVariant::Float, flat, 1, m);
  EXPECT_FLOAT_EQ(m.Step, 0.001f);
}

TEST(ChipDistribution, BadBarsAddNothingToTheBins) {
  Chips c;
  c.bars.push_back(Bar(12, 11, 11, 500));   // high below low
  c.bars.push_back(Bar(0, 0, 0, 500));      // no prices: below the range
  c.bars.push_back(Bar(10, 10, 10, -400));  // negative volume counts as 0
  ChipModel m;
  ChipWalk(ChipVariant::Float, c.View(), 3, m);
  EXPECT_EQ(c.Sum(m), 0);
  EXPECT_EQ(m.WalkTotal, 10);
  // A scale of no height draws no line rather than one at a made-up height.
  c.bars.push_back(Bar(10, 10, 10, 400));
  ChipView noScale = c.View();
  noScale.RangeSpan = 0;
  ChipWalk(ChipVariant::Float, noScale, 4, m);
  std::vector<ChipLine> lines;
  ChipLines(ChipVariant::Float, noScale, 4, m, 120, lines);
  EXPECT_TRUE(lines.empty());
}

TEST(ChipDistribution, ABinAtTheCloseTakesTheAtOrBelowColourAndTheLongestSpansThePanel) {
  Chips c;
  c.bars.push_back(Bar(9.875f, 10.125f, 10, 3000));  // bins 15, 16 (the close) and 17
  c.bars.push_back(Bar(10, 10, 10, 1000));           // bin 16 once more
  ChipModel m;
  ChipWalk(ChipVariant::Float, c.View(), 2, m);
  std::vector<ChipLine> lines;
  ChipLines(ChipVariant::Float, c.View(), 2, m, 120, lines);
  ASSERT_EQ(lines.size(), 3u);
  const auto y = [](int k) { return 220.0f - (static_cast<float>(k) * 0.125f / 26.25f) * 200.0f; };
  EXPECT_EQ(lines[0], (ChipLine{y(15), 60, 14}));
  EXPECT_EQ(lines[1], (ChipLine{y(16), 120, 14}));
  EXPECT_EQ(lines[2], (ChipLine{y(17), 60, 11}));
}

TEST(ChipDistribution, ThePainterClearsThePanelAndEndsWithTheTitle) {
  Chips c;
  c.bars.push_back(Bar(10, 10, 10, 1000));
  RecordingCanvas picD(120, 400);
  ChipScratch s;
  DrawFloatChips(picD, c.View(), 1, s);
  ASSERT_EQ(picD.ops().size(), 3u);
  EXPECT_EQ(picD.ops()[0].kind, CanvasOpKind::Cls);
  EXPECT_EQ(picD.ops()[1].x1, 120);
  EXPECT_EQ(picD.ops()[1].x2, 0);
  EXPECT_EQ(picD.ops()[2].text, "NAME    600000");
  EXPECT_EQ(picD.ops()[2].color, QBColor(14));
  EXPECT_EQ(picD.ops()[2].fontSize, 11);
  // No bars (a chip bar below 1): the title alone.
  picD.clear();
  DrawTradeChips(picD, c.View(), 0, s);
  EXPECT_EQ(picD.ops().size(), 2u);
}

}  // namespace
}  // namespace chip_distribution_test
}  // namespace velmo::analysis
