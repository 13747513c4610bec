/*
 * Checks the volume bands in the order the code works: choosing a band for a price, summing
 * volumes per band, turning the sums into figures, and painting them. The first three tests call
 * one pure step each on hand-made input. The last runs the whole path on a recording canvas and
 * reads back the drawing operations and the pane state left behind.
 */
#include "analysis/overlays/volume_bands.h"

#include <gtest/gtest.h>

#include "analysis/overlays/overlay_test_fixture.h"
#include "platform/recording_canvas.h"

namespace velmo::analysis {
namespace volume_bands_test {
namespace {

using testing_support::ScaleOver;

TEST(VolumeBands, ABandHoldsItsLowerEdgeAndTheTopBandItsUpperEdgeToo) {
  const OverlayScale s = ScaleOver(1, 1, 10, 20);  // bands of 1 yuan
  struct Case {
    const char* name;
    float tp;
    int band;
  } cases[] = {{"RangeLow", 10, 0},        {"just under an edge", 10.999f, 0}, {"on an edge: the band above", 11, 1},
               {"inside the top band", 19.5f, 9}, {"RangeHigh: the top band", 20, 9},  {"above the range", 20.01f, -1},
               {"below the range", 9.99f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BandOf(c.tp, s, 1.0f), c.band);
  }
  // A flat range has no band at all.
  EXPECT_EQ(BandOf(10, ScaleOver(1, 1, 10, 10), 0.0f), -1);
}

TEST(VolumeBands, EachVisibleBarAddsItsVolumeToTheBandOfItsTypicalPrice) {
  // Bars count from 1, so five elements hold bars 1 to 4 and element 0 stays unused.
  std::vector<store::BarRec> bars(5);
  const auto set = [&](int i, float o, float h, float l, float c, std::int32_t v) {
    bars[static_cast<std::size_t>(i)] = store::BarRec{20240100 + i, o, h, l, c, c, v, 0};
  };
  set(1, 20, 20, 20, 20, 30000);     // all at RangeHigh: the top band
  set(2, 10, 14, 10, 14, 50000);     // tp 12: band 2
  set(3, 10, 10, 10, 10, -70000);    // a negative volume counts as 0
  set(4, 12, 12.5f, 11.5f, 12, 999); // not visible
  // The visible range ends at bar 3. Bar 4 also has a typical price of 12, so counting it would
  // lift band 2 from 5 to 5.0999.
  const VolumeBands b = PriceVolumeBandsOf({bars, 4}, ScaleOver(1, 3, 10, 20));
  EXPECT_FLOAT_EQ(b.Band, 1.0f);
  EXPECT_FLOAT_EQ(b.Volume[9], 3.0f);
  EXPECT_FLOAT_EQ(b.Volume[2], 5.0f);
  EXPECT_FLOAT_EQ(b.Volume[0], 0.0f);
  EXPECT_FLOAT_EQ(b.Longest, 5.0f);
}

TEST(VolumeBands, TheFiguresRunFromTheTopBandWithTheLongestAsWideAsThePlot) {
  VolumeBands b;
  b.Band = 1;
  b.Volume[9] = 2.4f;
  b.Volume[2] = 4.8f;
  b.Longest = 4.8f;
  OverlayScale s = ScaleOver(1, 3, 10, 20);
  const auto f = BandFigures(b, s, 300);
  EXPECT_EQ(f[0].Band, 9);
  // Prices 20 to 10 span 199 units down from 20, so one band is 19.9 high.
  EXPECT_FLOAT_EQ(f[0].Y, 20 + 19.9f);  // the band's lower edge
  // 2.4 / 4.8 x 300 = 150.
  EXPECT_FLOAT_EQ(f[0].Length, 150);
  EXPECT_EQ(f[0].VolumeLabel, "2");
  EXPECT_EQ(f[0].PriceLabel, "19.00");
  // Top band first puts band b at index 9 - b.
  EXPECT_EQ(f[7].Band, 2);
  EXPECT_FLOAT_EQ(f[7].Length, 300);
  EXPECT_EQ(f[7].VolumeLabel, "5");
  EXPECT_EQ(f[9].VolumeLabel, "");  // no volume: no label
  EXPECT_EQ(f[9].PriceLabel, "10.00");
  EXPECT_FLOAT_EQ(f[9].Y, 219);  // the lowest band's price stands below the pane's bottom line
}

TEST(VolumeBands, ThePainterSetsTheAxesAndLeavesBoldTextInColourZero) {
  std::vector<store::BarRec> bars(2);
  bars[1] = store::BarRec{20240101, 10, 14, 10, 14, 14, 50000, 0};
  OverlayScale s = ScaleOver(1, 1, 10, 20);
  // Cleared so that the check below can pass only if the painter sets it.
  s.PaneTitleHeight = 0;
  RecordingCanvas picK(400, 220);
  DrawPriceVolumeBands(picK, {bars, 1}, s);
  EXPECT_FLOAT_EQ(s.PaneTitleHeight, 1.2f * 16);
  EXPECT_FLOAT_EQ(s.PriceAxisBottom, 219);
  // Bands without volume are drawn too, hence 10 x 3.
  ASSERT_EQ(picK.ops().size(), 30u);  // a line and two labels per band
  // Typical price 12 is band 2, eighth from the top, so its three operations start at 21.
  const CanvasOp& band2 = picK.ops()[7 * 3];
  EXPECT_EQ(band2.kind, CanvasOpKind::Line);
  EXPECT_EQ(band2.color, QBColor(14));
  EXPECT_FLOAT_EQ(band2.x2, 400 - 7 * 7);
  EXPECT_EQ(picK.ops()[7 * 3 + 1].text, "5");
  EXPECT_EQ(picK.ops()[7 * 3 + 1].x1, 400 - 7 * 7 - 7);
  EXPECT_EQ(picK.ops()[7 * 3 + 1].color, QBColor(6));
  EXPECT_TRUE(picK.FontBold());
  EXPECT_EQ(picK.ForeColor(), QBColor(0));
}

}  // namespace
}  // namespace volume_bands_test
}  // namespace velmo::analysis
