/*
 * Checks the price scale, the largest volume bar and the pixel mapping against numbers worked out
 * by hand. The scale cases run through one table, each row giving the inputs and the expected
 * range and overlay ratio. The volume and geometry tests call their functions directly on small
 * fixed data, including values at and just past the limits.
 */
#include "minute/minute_scale.h"

#include <array>

#include <gtest/gtest.h>

#include "minute/minute_geometry.h"

namespace velmo::minute {
namespace minute_scale_test {
namespace {

store::QuoteRec Index(std::int32_t prev, std::int32_t high, std::int32_t low) {
  store::QuoteRec q;
  q.MarketCode = 16;
  q.PrevClose = prev;
  q.High = high;
  q.Low = low;
  return q;
}

TEST(MinuteScale, WorkedCasesAndEdges) {
  // This index fell further than it rose: 1500000 / 1460000 = 1.0274 against 1530000 / 1500000 =
  // 1.02, so the fall decides the widening. The two variants below each lack one divisor, which
  // must leave the widening out.
  const store::QuoteRec index = Index(1500000, 1530000, 1460000);
  const store::QuoteRec noPrev = Index(0, 1530000, 1460000);
  const store::QuoteRec noLow = Index(1500000, 1530000, 0);
  struct Case {
    const char* name;
    MinuteScaleInputs in;
    float top, bottom, span;
    bool ratioSet;
    float ratio;
  };
  // The inputs are positional: previous close, open, high, low, index flag, limit ruler, open
  // ruler, overlay, index row. The rulers are on at any value but 0, here -1, while the overlay
  // needs exactly 1. With high and low at 0, both extremes lie 10000 from the centre, which gives
  // the range 0 to 20000.
  const Case cases[] = {
      {"no rulers: symmetric about the previous close", {10000, 10000, 10200, 9950}, 10210.2f, 9789.8f, 420.4f, false, 0},
      {"index overlay widens to the index's fall",
       {10000, 10000, 10200, 9950, false, 0, 0, 1, &index}, 10266.67f, 9733.33f, 533.33f, true, 1.02740f},
      {"overlay without widening keeps centre / bottom",
       {10000, 10000, 10200, 9950, false, 0, 0, 1, &noPrev}, 10210.2f, 9789.8f, 420.4f, true, 1.02147f},
      {"overlay with an index low of 0 is not widened",
       {10000, 10000, 10200, 9950, false, 0, 0, 1, &noLow}, 10210.2f, 9789.8f, 420.4f, true, 1.02147f},
      {"an index is never widened", {10000, 10000, 10200, 9950, true, 0, 0, 1, &index}, 10210.2f, 9789.8f, 420.4f,
       false, 0},
      {"limit ruler: +-10 %", {10000, 10000, 10200, 9950, false, -1}, 11000, 9000, 2000, true, 1.1f},
      {"limit ruler on an index: +-5 %", {10000, 10000, 10200, 9950, true, -1}, 10500, 9500, 1000, false, 0},
      {"before the first trade: twice the previous close", {10000, 0, 0, 0}, 20000, 0, 20000, false, 0},
      {"before the first trade with the overlay: no ratio from a bottom of 0",
       {10000, 0, 0, 0, false, 0, 0, 1, &index}, 20000, 0, 20000, false, 0},
      {"open ruler centres on the open", {10000, 10100, 10200, 9950, false, 0, -1}, 10259.95f, 9940.05f, 319.9f,
       false, 0},
      {"open ruler with open 0 centres on the previous close", {10000, 0, 10200, 9950, false, 0, -1}, 10210.2f,
       9789.8f, 420.4f, false, 0},
      {"nothing known: span at least 1", {0, 0, 0, 0}, 0, 0, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MinuteScaleResult r = MinuteScale(c.in);
    EXPECT_NEAR(r.Top, c.top, 0.01);
    EXPECT_NEAR(r.Bottom, c.bottom, 0.01);
    EXPECT_NEAR(r.Span, c.span, 0.01);
    EXPECT_EQ(r.OverlayRatioSet, c.ratioSet);
    // Without the flag the ratio has no meaning to the caller, so it is left unchecked.
    if (c.ratioSet) {
      EXPECT_NEAR(r.OverlayRatio, c.ratio, 1e-4);
    }
  }
}

TEST(MinuteScale, MaxVolumeIgnoresFallsAndIsAtLeastOne) {
  std::array<store::MinuteRec, 5> line{};
  const float cum[] = {0, 500, 300, 900, 1000};
  for (int i = 0; i < 5; ++i) line[static_cast<std::size_t>(i)].CumVolume = cum[i];
  EXPECT_EQ(MinuteMaxVolume(line, 4), 600.0f);  // 300 -> 900; the fall 500 -> 300 counts 0
  // Minute 0 has no volume here, so the lower limit of 1 is returned.
  EXPECT_EQ(MinuteMaxVolume(line, 0), 1.0f);
  EXPECT_EQ(MinuteMaxVolume(line, 99), 600.0f);  // minutes beyond the line are ignored
}

TEST(MinuteGeometry, SlotsPricesAndVolumes) {
  const MinuteGeometry g{56, 488, 299, 160};
  // The order is Top, Span, Bottom, MaxVolume, so the span of 2000 comes before the bottom of
  // 9000. Price 10000 lies halfway, at 299 / 2 = 149.5, and volume 1250 is a quarter of 5000, so
  // its bar starts at 0.75 x 160 = 120.
  const MinuteScaleRec s{11000, 2000, 9000, 5000};
  EXPECT_DOUBLE_EQ(g.X(0), 56);                  // the frame's left edge
  EXPECT_DOUBLE_EQ(g.X(240), 488 - 1.1 * 56);    // a tenth of a margin inside the right edge
  EXPECT_DOUBLE_EQ(g.X(120), 56 + (488 - 2.1 * 56) / 2);
  EXPECT_DOUBLE_EQ(g.PriceY(9000, s), 299);      // bottom price on the last row
  EXPECT_DOUBLE_EQ(g.PriceY(11000, s), 0);       // top price on row 0
  EXPECT_DOUBLE_EQ(g.PriceY(10000, s), 149.5);
  EXPECT_DOUBLE_EQ(g.VolumeTop(5000, s), 0);
  EXPECT_DOUBLE_EQ(g.VolumeTop(1250, s), 120);
  EXPECT_FALSE(g.InPricePane(0));  // the top row is outside: a segment ending there is not drawn
  EXPECT_TRUE(g.InPricePane(299));
  EXPECT_FALSE(g.InPricePane(299.5));
}

}  // namespace
}  // namespace minute_scale_test
}  // namespace velmo::minute
