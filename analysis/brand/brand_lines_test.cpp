#include "analysis/brand/brand_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/palette.h"
#include "platform/recording_canvas.h"

namespace velmo::analysis {
namespace brand_lines_test {
namespace {

// A series of `count` bars (Bars[0] the zero bar) closing on a slow wave,
// each bar's high and low half a yuan either side of its close, its average
// price a little above the close and its volume varying.
std::vector<store::BarRec> Wave(int count, float base = 20.0f) {
  std::vector<store::BarRec> bars(1);
  for (int i = 1; i <= count; ++i) {
    store::BarRec b;
    b.Close = base + 3.0f * static_cast<float>(std::sin(i / 9.0)) + 0.01f * static_cast<float>(i % 7);
    b.Open = b.Close - 0.1f;
    b.High = b.Close + 0.5f;
    b.Low = b.Close - 0.5f;
    b.Average = b.Close + 0.05f;
    b.Volume = 100000 + 7000 * (i % 11);
    bars.push_back(b);
  }
  return bars;
}

// Every price of every bar `price`, every volume `volume`.
std::vector<store::BarRec> Flat(int count, float price, std::int32_t volume = 10000) {
  std::vector<store::BarRec> bars(1);
  for (int i = 1; i <= count; ++i) {
    store::BarRec b;
    b.Open = b.High = b.Low = b.Close = b.Average = price;
    b.Volume = volume;
    bars.push_back(b);
  }
  return bars;
}

// A 400 x 300 price pane with a title strip of 14 pixels over 10..30 yuan.
constexpr BrandScale kScale{5.0f, 2.0f, 14.0f, 10.0f, 20.0f};

BrandView ViewOf(const std::vector<store::BarRec>& bars, std::int32_t first, std::int32_t last,
                 BrandScale scale = kScale) {
  return BrandView{{bars, static_cast<std::int32_t>(bars.size()) - 1}, scale, first, last};
}

std::vector<CanvasOp> Lines(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Line) out.push_back(op);
  return out;
}

// A routine drawn on a fresh 400 x 300 pane whose pen starts as `pen`.
struct Drawn {
  std::vector<CanvasOp> ops, lines;
  DrawMode penAfter;
};
Drawn Draw(BrandLineDraw draw, const BrandView& v, OverlayLineBufs& bufs, DrawMode pen = DrawMode::Copy) {
  RecordingCanvas c(400, 300);
  c.SetDrawMode(pen);
  draw(c, v, bufs);
  return {c.ops(), Lines(c), c.DrawMode()};
}

struct Routine {
  const char* name;
  BrandLineDraw draw;
  std::int32_t firstLastBar;  // the lowest last visible bar that draws
  int lines;
  int bands = 0;  // lines of them with values from the third visible bar on

  // The segments drawn over `visible` bars that all have values.
  std::size_t Segments(int visible) const {
    return static_cast<std::size_t>((lines - bands) * (visible - 1) + bands * std::max(0, visible - 3));
  }
};
const Routine kRoutines[] = {
    {"DrawCyc", DrawCyc, 35, 5},  {"DrawPoBu", DrawPoBu, 97, 6},      {"DrawQuXi", DrawQuXi, 49, 10},
    {"DrawLife", DrawLife, 2, 6}, {"DrawFsl", DrawFsl, 71, 4, 2}, {"DrawXiol", DrawXiol, 31, 4},
};

TEST(BrandLines, EachRoutineDrawsFromItsLastVisibleBarOnAndNotOneBarBefore) {
  const auto bars = Wave(200);
  for (const Routine& r : kRoutines) {
    SCOPED_TRACE(r.name);
    OverlayLineBufs bufs;
    // The channel leaves the pen alone below its bar.  (The life lines have
    // no minimum: one bar below their first is a single visible bar.)
    const std::int32_t first = std::max(1, r.firstLastBar - 3);
    const Drawn below =
        Draw(r.draw, ViewOf(bars, std::max(1, r.firstLastBar - 4), r.firstLastBar - 1), bufs, DrawMode::Xor);
    const Drawn at = Draw(r.draw, ViewOf(bars, first, r.firstLastBar), bufs);
    EXPECT_TRUE(below.ops.empty());
    EXPECT_EQ(below.penAfter, DrawMode::Xor);
    EXPECT_EQ(at.lines.size(), r.Segments(r.firstLastBar - first + 1));
    EXPECT_EQ(at.penAfter, DrawMode::Copy);
  }
}

TEST(BrandLines, TheChannelDrawsWithTheXorPenAndTheOthersWithThePanesPen) {
  const auto bars = Wave(200);
  for (const Routine& r : kRoutines) {
    SCOPED_TRACE(r.name);
    OverlayLineBufs bufs;
    const Drawn once = Draw(r.draw, ViewOf(bars, 150, 200), bufs);
    const DrawMode expected = r.draw == DrawXiol ? DrawMode::Xor : DrawMode::Copy;
    for (const CanvasOp& op : once.lines) ASSERT_EQ(op.drawMode, expected);
    // Drawing the channel again draws exactly the same strokes (so XOR
    // takes them away).
    EXPECT_EQ(Draw(r.draw, ViewOf(bars, 150, 200), bufs).ops, once.ops);
  }
}

TEST(BrandLines, SegmentsBeginAtTheSecondVisibleBarInTheLinesOrder) {
  const auto bars = Wave(200);
  const double x1 = kScale.BodyHalfWidth + 1.0, x2 = x1 + kScale.BarPitch;
  struct Case {
    const char* name;
    BrandLineDraw draw;
    std::vector<VbColor> colors;  // of the first bar's segments, in order
  } cases[] = {
      {"DrawCyc", DrawCyc, {QBColor(11), QBColor(13), QBColor(14), QBColor(7), QBColor(15)}},
      {"DrawPoBu", DrawPoBu, {QBColor(11), QBColor(13), QBColor(14), QBColor(10), QBColor(7), QBColor(15)}},
      {"DrawLife", DrawLife, {QBColor(10), QBColor(11), QBColor(13), QBColor(14), QBColor(7), QBColor(15)}},
      {"DrawQuXi",
       DrawQuXi,
       {QBColor(1), QBColor(2), QBColor(3), QBColor(4), QBColor(5), QBColor(6), QBColor(7), QBColor(14), QBColor(13),
        QBColor(15)}},
      {"DrawXiol", DrawXiol, {QBColor(14), QBColor(14), QBColor(11), QBColor(11)}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    OverlayLineBufs bufs;
    const auto lines = Draw(t.draw, ViewOf(bars, 120, 200), bufs).lines;
    ASSERT_EQ(lines.size(), 80 * t.colors.size());
    for (std::size_t k = 0; k < t.colors.size(); ++k) {
      EXPECT_EQ(lines[k].x1, x1);
      EXPECT_FLOAT_EQ(static_cast<float>(lines[k].x2), static_cast<float>(x2));
      EXPECT_EQ(lines[k].color, t.colors[k]);
      // Each segment starts where the line's previous one ended.
      EXPECT_EQ(lines[k + t.colors.size()].x1, lines[k].x2);
      EXPECT_EQ(lines[k + t.colors.size()].y1, lines[k].y2);
    }
  }
}

// The whole history on screen: the channel's fast lines begin at bar 8
// (first segment 8 to 9), its slow lines at bar 25 (25 to 26).
TEST(BrandLines, TheChannelOverTheWholeHistoryBeginsItsLinesAtTheirWindows) {
  const auto bars = Wave(40);
  OverlayLineBufs bufs;
  const auto lines = Draw(DrawXiol, ViewOf(bars, 1, 40), bufs).lines;
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * (40 - 8) + 2 * (40 - 25)));
  const auto xOf = [](int bar) { return kScale.BodyHalfWidth + 1.0 + (bar - 1) * kScale.BarPitch; };
  // Bars 9..25 draw the two fast lines; bar 26 the four.
  EXPECT_EQ(lines[0].x1, xOf(8));
  EXPECT_EQ(lines[0].color, QBColor(11));
  EXPECT_EQ(lines[2 * (25 - 8)].x1, xOf(25));
  EXPECT_EQ(lines[2 * (25 - 8)].color, QBColor(14));
  EXPECT_EQ(bufs.Get(2, 7), 0.0f);
  EXPECT_GT(bufs.Get(2, 8), 0.0f);
  EXPECT_EQ(bufs.Get(1, 24), 0.0f);
  EXPECT_GT(bufs.Get(1, 25), 0.0f);
}

// Equal closes: every trend line lies on the close at every visible bar;
// every waterfall line from the first visible bar on when that is bar 96 or
// later; the channel at its factors of the high and the low.
TEST(BrandLines, EqualClosesPutTheLinesWhereTheirFormulasSay) {
  const auto bars = Flat(150, 12.5f);
  OverlayLineBufs bufs;
  ASSERT_EQ(TrendValues(ViewOf(bars, 1, 150), bufs), 150);
  for (int k = 1; k <= 10; ++k)
    for (int j = 1; j <= 150; ++j) ASSERT_EQ(bufs.Get(k, j), 12.5f) << k << " " << j;
  ASSERT_EQ(WaterfallValues(ViewOf(bars, 96, 150), bufs), 55);
  for (int k = 1; k <= 6; ++k)
    for (int j = 1; j <= 55; ++j) ASSERT_FLOAT_EQ(bufs.Get(k, j), 12.5f) << k << " " << j;
  ASSERT_EQ(XiolValues(ViewOf(bars, 30, 150), bufs), 121);
  for (int j = 1; j <= 121; ++j) {
    ASSERT_FLOAT_EQ(bufs.Get(1, j), static_cast<float>(12.5 * 1.11));
    ASSERT_FLOAT_EQ(bufs.Get(2, j), static_cast<float>(12.5 * 1.03));
    ASSERT_FLOAT_EQ(bufs.Get(3, j), static_cast<float>(12.5 * 0.97));
    ASSERT_FLOAT_EQ(bufs.Get(4, j), static_cast<float>(12.5 * 0.89));
  }
  // From bar 1 the waterfall lines start low: the simple averages count the
  // bars before bar 1 as 0.
  ASSERT_EQ(WaterfallValues(ViewOf(bars, 1, 97), bufs), 97);
  EXPECT_FLOAT_EQ(bufs.Get(6, 1), static_cast<float>((12.5 + 12.5 / 48 + 12.5 / 96) / 3));
  EXPECT_LT(bufs.Get(1, 15), 12.5f);
  EXPECT_FLOAT_EQ(bufs.Get(1, 16), 12.5f);
  EXPECT_LT(bufs.Get(6, 95), 12.5f);
  EXPECT_FLOAT_EQ(bufs.Get(6, 96), 12.5f);
}

// --- The values against the formulas, recomputed naively in float: every
// average walked from bar 1, every window summed anew at every bar.

float Ema(const std::vector<store::BarRec>& b, int upTo, int n) {
  float e = b[1].Close;
  for (int i = 1; i <= upTo; ++i)
    e = static_cast<float>((2.0 * b[i].Close + (n - 1) * static_cast<double>(e)) / (n + 1));
  return e;
}
double WindowMean(const std::vector<store::BarRec>& b, int i, int n, float store::BarRec::*field) {
  double sum = 0;
  for (int m = i - n + 1; m <= i; ++m) sum += m >= 1 ? b[m].*field : 0.0f;
  return sum / n;
}

TEST(BrandLines, ValuesMatchTheFormulasOnAShortSeries) {
  const auto bars = Wave(130);
  const int first = 101, last = 130;
  OverlayLineBufs bufs;
  ASSERT_EQ(TrendValues(ViewOf(bars, first, last), bufs), 30);
  for (int k = 0; k < 10; ++k)
    for (int i = first; i <= last; ++i) ASSERT_EQ(bufs.Get(k + 1, i - first + 1), Ema(bars, i, kTrendLengths[k]));

  ASSERT_EQ(WaterfallValues(ViewOf(bars, first, last), bufs), 30);
  for (int k = 0; k < 6; ++k) {
    const int n = kWaterfallLengths[k];
    for (int i = first; i <= last; ++i) {
      const double a = WindowMean(bars, i, 2 * n, &store::BarRec::Close);
      const double b = WindowMean(bars, i, 4 * n, &store::BarRec::Close);
      ASSERT_EQ(bufs.Get(k + 1, i - first + 1), static_cast<float>((Ema(bars, i, n) + a + b) / 3));
    }
  }

  // The channel's running sums drift from fresh sums by float rounding only.
  ASSERT_EQ(XiolValues(ViewOf(bars, first, last), bufs), 30);
  for (int i = first; i <= last; ++i) {
    const int j = i - first + 1;
    EXPECT_NEAR(bufs.Get(1, j), WindowMean(bars, i, 25, &store::BarRec::High) * 1.11, 2e-5);
    EXPECT_NEAR(bufs.Get(2, j), WindowMean(bars, i, 8, &store::BarRec::High) * 1.03, 2e-5);
    EXPECT_NEAR(bufs.Get(3, j), WindowMean(bars, i, 8, &store::BarRec::Low) * 0.97, 2e-5);
    EXPECT_NEAR(bufs.Get(4, j), WindowMean(bars, i, 25, &store::BarRec::Low) * 0.89, 2e-5);
  }
}

TEST(BrandLines, ThePriceMapsOnTheFullPaneHeight) {
  // A flat range has RangeSpan 1: RangeLow lies just below the pane's last
  // row, a yuan higher at the title strip's bottom.
  const BrandScale flat{5.0f, 2.0f, 14.0f, 10.0f, 1.0f};
  EXPECT_EQ(BrandLineY(10.0f, 300, flat), 300.0f);
  EXPECT_EQ(BrandLineY(11.0f, 300, flat), 14.0f);
  EXPECT_EQ(BrandLineY(20.0f, 300, kScale), static_cast<float>(300 - 0.5 * 286));
}

// A point at or above the pane's top starts no segment; the one ending
// there is drawn.
TEST(BrandLines, APointAboveThePaneStartsNoSegment) {
  const auto bars = Wave(10);
  const BrandView v = ViewOf(bars, 1, 4);
  OverlayLineBufs bufs;
  bufs.Recreate(1, 1, 4);
  for (int j = 1; j <= 4; ++j) bufs.Set(1, j, j == 2 ? 40.0f : 15.0f);  // 40 maps above the top
  RecordingCanvas c(400, 300);
  const BrandLineStroke line{1, QBColor(15)};
  DrawBrandSegments(c, v, bufs, std::span(&line, 1));
  const auto lines = Lines(c);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LT(lines[0].y2, 0.0);
  EXPECT_EQ(lines[1].x1, kScale.BodyHalfWidth + 1.0 + 2 * kScale.BarPitch);
}

TEST(BrandLines, OneTwoAndAllBarsOnScreen) {
  const auto bars = Wave(300);
  for (const Routine& r : kRoutines) {
    SCOPED_TRACE(r.name);
    OverlayLineBufs bufs;
    EXPECT_FALSE(Draw(r.draw, ViewOf(bars, 1, 300), bufs).lines.empty());  // the whole history
    // One bar: nothing drawn, and the buffers are made anew for it, never
    // left at the earlier call's size.
    const Drawn one = Draw(r.draw, ViewOf(bars, 200, 200), bufs);
    EXPECT_TRUE(one.lines.empty());
    EXPECT_EQ(one.penAfter, DrawMode::Copy);
    for (int k = 1; k <= r.lines; ++k) EXPECT_EQ(bufs.Entries(k).size(), 11u);
    // Two bars: one segment per line (the divide line's bands have none yet).
    EXPECT_EQ(Draw(r.draw, ViewOf(bars, 199, 200), bufs).lines.size(), r.Segments(2));
    for (int k = 1; k <= r.lines; ++k) EXPECT_EQ(bufs.Entries(k).size(), 12u);
  }
}

// What cannot be computed draws nothing and reads nothing out of range.
TEST(BrandLines, BadInputDrawsNothing) {
  const auto wave = Wave(120), zero = Flat(120, 0.0f), negative = Flat(120, -3.0f), noVolume = Flat(120, 0.0f, 0);
  const auto single = Wave(1);
  BrandScale noSpan = kScale;
  noSpan.RangeSpan = 0.0f;
  BrandScale nanSpan = kScale;
  nanSpan.RangeSpan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    BrandView view;
  } cases[] = {
      {"a single bar", ViewOf(single, 1, 1)},
      {"last beyond the bars", ViewOf(wave, 100, 121)},
      {"first before bar 1", ViewOf(wave, 0, 120)},
      {"first after last", ViewOf(wave, 110, 100)},
      {"an empty series", BrandView{{}, kScale, 1, 120}},
      {"a count beyond the span", BrandView{{std::span(wave.data(), 50), 120}, kScale, 1, 120}},
      {"a range span of 0", ViewOf(wave, 50, 120, noSpan)},
      {"a range span that is no number", ViewOf(wave, 50, 120, nanSpan)},
  };
  for (const Routine& r : kRoutines) {
    for (const Case& t : cases) {
      SCOPED_TRACE(std::string(r.name) + ", " + t.name);
      OverlayLineBufs bufs;
      const Drawn d = Draw(r.draw, t.view, bufs);
      EXPECT_TRUE(d.lines.empty());
      EXPECT_EQ(d.penAfter, DrawMode::Copy);
    }
    // Zero and negative closes, zero volumes: what computes lies below the
    // pane, where the pane cuts it off; no pixel is not finite.
    for (const auto* bars : {&zero, &negative, &noVolume}) {
      OverlayLineBufs bufs;
      for (const CanvasOp& op : Draw(r.draw, ViewOf(*bars, 100, 120), bufs).lines) {
        EXPECT_GT(op.y2, 300.0);
        EXPECT_TRUE(std::isfinite(op.y1) && std::isfinite(op.y2) && std::isfinite(op.x1) && std::isfinite(op.x2));
      }
    }
  }
}


// --- The cost, life and divide lines.

TEST(BrandLines, AnAveragePriceOutsideHalfToFiveTimesTheCloseIsTakenAsTheClose) {
  struct Case {
    const char* name;
    float close, average, used;
  } cases[] = {
      {"an average of 0", 10.0f, 0.0f, 10.0f},
      {"exactly half the close", 10.0f, 5.0f, 5.0f},
      {"exactly five times the close", 10.0f, 50.0f, 50.0f},
      {"just below half", 10.0f, 4.99f, 10.0f},
      {"just above five times", 10.0f, 50.01f, 10.0f},
      {"inside", 10.0f, 12.0f, 12.0f},
      {"a close of 0", 0.0f, 1.0f, 0.0f},
      {"a negative close", -3.0f, 0.0f, -3.0f},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    store::BarRec b;
    b.Close = t.close;
    b.Average = t.average;
    EXPECT_EQ(RepairedAverage(b), t.used);
  }
}

TEST(BrandLines, TheTurnoverFactorIsVolumeOverFloatAndAboveOneTakesTheSmallFactor) {
  EXPECT_EQ(CostFloatShares(1234), 12340000.0f);
  EXPECT_EQ(CostFloatShares(0), 50000000.0f);
  EXPECT_EQ(CostFloatShares(-7), 50000000.0f);
  struct Case {
    const char* name;
    std::int32_t volume;
    float factor;
  } cases[] = {
      {"below one", 1000000, 0.02f}, {"exactly one", 50000000, 1.0f}, {"above one", 60000000, 0.005f}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(TurnoverFactor(t.volume, CostFloatShares(0)), t.factor);
  }
  // In the lines: a bar whose volume is the whole float sets the turnover
  // cost to its average price; one above it barely moves it.
  auto bars = Flat(60, 10.0f, 1000);
  bars[50].Average = bars[50].Close = 12.0f;
  bars[50].Volume = 50000000;
  bars[51].Average = bars[51].Close = 20.0f;
  bars[51].Volume = 60000000;
  OverlayLineBufs bufs;
  BrandView v = ViewOf(bars, 41, 60);
  v.FloatShares = 0;  // none on record: 50,000,000 shares
  ASSERT_EQ(CostValues(v, bufs), 20);
  EXPECT_EQ(bufs.Get(5, 10), 12.0f);
  EXPECT_EQ(bufs.Get(5, 11), static_cast<float>(double{0.005f} * 20.0 + (1.0 - double{0.005f}) * 12.0));
}

TEST(BrandLines, EqualPricesPutTheCostLifeAndDivideLinesWhereTheirFormulasSay) {
  const float p = 12.5f;
  const auto bars = Flat(150, p);
  OverlayLineBufs bufs;
  // Every cost line on the price at every bar, from bar 1 on.
  ASSERT_EQ(CostValues(ViewOf(bars, 1, 150), bufs), 150);
  for (int k = 1; k <= 5; ++k)
    for (int j = 1; j <= 150; ++j) ASSERT_FLOAT_EQ(bufs.Get(k, j), p) << k << " " << j;
  // Life lines 3..6 on the price everywhere; the 14- and 30-bar means climb
  // from p / 14 and p / 30 until their windows are full.
  ASSERT_EQ(LifeValues(ViewOf(bars, 1, 150), bufs), 150);
  for (int j = 1; j <= 150; ++j) {
    for (int k = 3; k <= 6; ++k) ASSERT_FLOAT_EQ(bufs.Get(k, j), p) << k << " " << j;
    if (j >= 14) {
      ASSERT_FLOAT_EQ(bufs.Get(1, j), p) << j;
    }
    if (j >= 30) {
      ASSERT_FLOAT_EQ(bufs.Get(2, j), p) << j;
    }
  }
  EXPECT_FLOAT_EQ(bufs.Get(1, 1), p / 14);
  EXPECT_LT(bufs.Get(1, 13), p);
  EXPECT_LT(bufs.Get(2, 29), p);
  // From bar 60 on: D = M = p and the bands at 1.1 p and 0.9 p.
  ASSERT_EQ(DivideValues(ViewOf(bars, 60, 150), bufs), 91);
  for (int j = 1; j <= 91; ++j) {
    ASSERT_FLOAT_EQ(bufs.Get(1, j), p);
    ASSERT_FLOAT_EQ(bufs.Get(2, j), p);
    if (j < 3) continue;
    ASSERT_FLOAT_EQ(bufs.Get(3, j), static_cast<float>(1.1 * p));
    ASSERT_FLOAT_EQ(bufs.Get(4, j), static_cast<float>(0.9 * p));
  }
}

// The divide line and the 45-bar mean begin at the second visible bar, the
// bands (values from the third) at the fourth, their first segment starting
// at the third.
TEST(BrandLines, TheDivideLinesBandsBeginAtTheFourthVisibleBar) {
  const auto bars = Wave(200);
  OverlayLineBufs bufs;
  const auto lines = Draw(DrawFsl, ViewOf(bars, 120, 200), bufs).lines;
  ASSERT_EQ(lines.size(), 2u * 80 + 2u * 78);
  const auto xOf = [](int j) { return kScale.BodyHalfWidth + 1.0 + (j - 1) * kScale.BarPitch; };
  const std::vector<VbColor> first = {QBColor(13), QBColor(14), QBColor(13), QBColor(14), QBColor(13),
                                      QBColor(14), QBColor(15), QBColor(15)};
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(lines[k].color, first[k]) << k;
  EXPECT_DOUBLE_EQ(lines[6].x1, xOf(3));
  EXPECT_FLOAT_EQ(static_cast<float>(lines[6].x2), static_cast<float>(xOf(4)));
  EXPECT_EQ(bufs.Get(3, 2), 0.0f);
  EXPECT_GT(bufs.Get(3, 3), 0.0f);
}

// The first x of a segment drawn in `color`, or -1.
double FirstSegmentX(const std::vector<CanvasOp>& lines, VbColor color) {
  for (const CanvasOp& op : lines)
    if (op.color == color) return op.x1;
  return -1;
}
std::size_t SegmentsIn(const std::vector<CanvasOp>& lines, VbColor color) {
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const CanvasOp& op) {
    return op.color == color;
  }));
}

// A denominator of 0 (the series opens with bars of no volume, or of no
// price): the line has no value there and no segment to or from it, and
// picks up at the first bar whose denominator is positive.
TEST(BrandLines, ZeroDenominatorsSkipTheirBarsWithoutSegments) {
  const auto xOf = [](int j) { return kScale.BodyHalfWidth + 1.0 + (j - 1) * kScale.BarPitch; };
  {
    SCOPED_TRACE("cost lines over volume averages of 0");
    auto bars = Flat(100, 15.0f);
    for (int i = 1; i <= 40; ++i) bars[i].Volume = 0;
    OverlayLineBufs bufs;
    const auto lines = Draw(DrawCyc, ViewOf(bars, 31, 100), bufs).lines;  // bar 41 at j = 11
    for (int j = 1; j <= 10; ++j) EXPECT_TRUE(std::isnan(bufs.Get(1, j))) << j;
    EXPECT_FLOAT_EQ(bufs.Get(1, 11), 15.0f);
    for (int c : {11, 13, 14, 7}) {
      EXPECT_EQ(SegmentsIn(lines, QBColor(c)), 59u) << c;
      EXPECT_DOUBLE_EQ(FirstSegmentX(lines, QBColor(c)), xOf(11)) << c;
    }
    EXPECT_EQ(SegmentsIn(lines, QBColor(15)), 69u);  // the turnover cost has a value throughout
  }
  {
    SCOPED_TRACE("divide line over volume averages of 0");
    auto bars = Flat(150, 8.0f);
    for (int i = 1; i <= 80; ++i) bars[i].Volume = 0;
    OverlayLineBufs bufs;
    const auto lines = Draw(DrawFsl, ViewOf(bars, 61, 150), bufs).lines;  // bar 81 at j = 21
    EXPECT_TRUE(std::isnan(bufs.Get(1, 20)));
    EXPECT_FLOAT_EQ(bufs.Get(1, 21), 8.0f);  // W starts on the weighted prices
    EXPECT_TRUE(std::isnan(bufs.Get(3, 22)));
    EXPECT_FLOAT_EQ(bufs.Get(3, 23), static_cast<float>(1.1 * 8.0));
    EXPECT_EQ(SegmentsIn(lines, QBColor(13)), 69u);
    EXPECT_DOUBLE_EQ(FirstSegmentX(lines, QBColor(13)), xOf(21));
    EXPECT_EQ(SegmentsIn(lines, QBColor(15)), 2u * 67);
    EXPECT_DOUBLE_EQ(FirstSegmentX(lines, QBColor(15)), xOf(23));
    EXPECT_EQ(SegmentsIn(lines, QBColor(14)), 89u);  // the 45-bar mean does not depend on it
  }
  {
    SCOPED_TRACE("life lines over price and amount sums of 0");
    auto bars = Flat(120, 9.0f);
    for (int i = 1; i <= 40; ++i) bars[i] = store::BarRec{};  // no price, no volume
    OverlayLineBufs bufs;
    const auto lines = Draw(DrawLife, ViewOf(bars, 31, 120), bufs).lines;  // bar 41 at j = 11
    for (int k = 4; k <= 6; ++k) {
      EXPECT_TRUE(std::isnan(bufs.Get(k, 10))) << k;
      EXPECT_FALSE(std::isnan(bufs.Get(k, 11))) << k;
    }
    // At bar 41 the bar's average is the window's whole sum and the whole
    // amount so far: each factor is 1 and takes the cap, from G = WP(1) = 0.
    for (int k = 4; k <= 6; ++k) EXPECT_FLOAT_EQ(bufs.Get(k, 11), 0.05f * 9.0f) << k;
    for (int c : {14, 7, 15}) {
      EXPECT_EQ(SegmentsIn(lines, QBColor(c)), 79u) << c;
      EXPECT_DOUBLE_EQ(FirstSegmentX(lines, QBColor(c)), xOf(11)) << c;
    }
    for (const CanvasOp& op : lines) ASSERT_TRUE(std::isfinite(op.y1) && std::isfinite(op.y2));
  }
}

// A factor of 1 or more takes 0.05; one below 1 stays, however far above
// 0.05.  Bar 1 trades nothing, bar 2 is the whole amount so far (factor 1),
// bar 3 half of it (factor 0.5).
TEST(BrandLines, TheLifeLinesFactorOfOneOrMoreIsCapped) {
  auto bars = Flat(3, 10.0f, 0);
  bars[2] = Flat(1, 12.0f, 7000)[1];
  bars[3] = Flat(1, 14.0f, 6000)[1];  // the same amount as bar 2
  OverlayLineBufs bufs;
  ASSERT_EQ(LifeValues(ViewOf(bars, 1, 3), bufs), 3);
  EXPECT_TRUE(std::isnan(bufs.Get(6, 1)));
  const float g2 = static_cast<float>(12.0 * 0.05f + (1.0 - 0.05f) * 10.0);
  EXPECT_EQ(bufs.Get(6, 2), g2);
  EXPECT_EQ(bufs.Get(6, 3), static_cast<float>(14.0 * 0.5 + 0.5 * g2));
}

TEST(BrandLines, NoRoutineChangesTheBars) {
  auto bars = Wave(300);
  bars[1].Average = 0;  // mended by the cost and life lines
  for (int i = 5; i <= 300; i += 17) bars[i].Average = bars[i].Close * (i % 2 == 0 ? 0.2f : 7.0f);
  std::vector<std::byte> before(bars.size() * sizeof(store::BarRec));
  std::memcpy(before.data(), bars.data(), before.size());
  for (const Routine& r : kRoutines) {
    SCOPED_TRACE(r.name);
    OverlayLineBufs bufs;
    Draw(r.draw, ViewOf(bars, 200, 300), bufs);
    Draw(r.draw, ViewOf(bars, 1, 300), bufs);
    EXPECT_EQ(std::memcmp(before.data(), bars.data(), before.size()), 0);
  }
}

// --- The cost, life and divide values against their formulas, recomputed
// naively in float on a copy of the bars whose average prices are mended in
// place, every window summed anew oldest first.

void Mend(store::BarRec& b) {
  if (b.Close * 0.5f > b.Average || b.Close * 5.0f < b.Average) b.Average = b.Close;
}
float Step(float e, double input, int n) { return static_cast<float>((2.0 * input + (n - 1) * double{e}) / (n + 1)); }

std::vector<std::array<float, 5>> NaiveCost(std::vector<store::BarRec> b, int first, int last, float fs) {
  const int ns[4] = {13, 21, 34, 55};
  float em[4], ev[4];
  for (int k = 0; k < 4; ++k) {
    em[k] = static_cast<float>(double{b[1].Average} * b[1].Volume);  // bar 1 before mending
    ev[k] = static_cast<float>(b[1].Volume);
  }
  float t = b[1].Average;
  std::vector<std::array<float, 5>> out;
  for (int i = 1; i <= last; ++i) {
    Mend(b[i]);
    for (int k = 0; k < 4; ++k) {
      em[k] = Step(em[k], double{b[i].Average} * b[i].Volume, ns[k]);
      ev[k] = Step(ev[k], b[i].Volume, ns[k]);
    }
    float u = static_cast<float>(double(b[i].Volume) / fs);
    if (u > 1) u = 0.005f;
    t = static_cast<float>(double{u} * b[i].Average + (1.0 - u) * t);
    if (i >= first) out.push_back({static_cast<float>(double{em[0]} / ev[0]), static_cast<float>(double{em[1]} / ev[1]),
                                   static_cast<float>(double{em[2]} / ev[2]), static_cast<float>(double{em[3]} / ev[3]), t});
  }
  return out;
}

std::vector<std::array<float, 6>> NaiveLife(std::vector<store::BarRec> b, int first, int last) {
  const auto wp = [&](int i) { return (3.0 * b[i].High + b[i].Low + b[i].Open + 2.0 * b[i].Close) / 7.0; };
  float e = b[1].Close, g[3], traded = 0;
  g[0] = g[1] = g[2] = static_cast<float>(wp(1));
  std::vector<std::array<float, 6>> out;
  for (int i = 1; i <= last; ++i) {
    Mend(b[i]);
    e = Step(e, b[i].Close, 300);
    const double a = b[i].Average;
    const int windows[2] = {34, 100};
    for (int k = 0; k < 2; ++k) {
      double sum = 0;
      for (int m = i - windows[k] + 1; m <= i; ++m) sum += m >= 1 ? b[m].Average : b[1].Average;
      float f = static_cast<float>(a / sum);
      if (f >= 1) f = 0.05f;
      g[k] = static_cast<float>(wp(i) * f + (1.0 - f) * g[k]);
    }
    traded = static_cast<float>(traded + a * b[i].Volume);
    float f = static_cast<float>(a * b[i].Volume / traded);
    if (f >= 1) f = 0.05f;
    g[2] = static_cast<float>(wp(i) * f + (1.0 - f) * g[2]);
    if (i >= first)
      out.push_back({static_cast<float>(WindowMean(b, i, 14, &store::BarRec::Close)),
                     static_cast<float>(WindowMean(b, i, 30, &store::BarRec::Close)), e, g[0], g[1], g[2]});
  }
  return out;
}

std::vector<std::array<float, 4>> NaiveDivide(const std::vector<store::BarRec>& b, int first, int last) {
  float ec = b[1].Close, et13 = static_cast<float>(double{b[1].Close} * b[1].Volume), et60 = et13;
  float ev13 = static_cast<float>(b[1].Volume), ev60 = ev13;
  const auto update = [&](int i) {
    const double t = double{b[i].Close} * b[i].Volume;
    ec = Step(ec, b[i].Close, 30);
    et13 = Step(et13, t, 13);
    ev13 = Step(ev13, b[i].Volume, 13);
    et60 = Step(et60, t, 60);
    ev60 = Step(ev60, b[i].Volume, 60);
  };
  for (int i = 1; i < first; ++i) update(i);
  float p13 = static_cast<float>(double{et13} / ev13), p60 = static_cast<float>(double{et60} / ev60);
  float w = static_cast<float>((double{p13} + p60) / 2);
  std::vector<std::array<float, 4>> out;
  std::vector<float> d(1);
  for (int i = first; i <= last; ++i) {
    update(i);
    p13 = static_cast<float>(double{et13} / ev13);
    p60 = static_cast<float>(double{et60} / ev60);
    w = static_cast<float>((double{p13} + p60 + 2.0 * w) / 4);
    d.push_back(static_cast<float>(((2.0 * ec + WindowMean(b, i, 60, &store::BarRec::Close)) / 3 + w) / 2));
    const std::size_t j = d.size() - 1;
    const double sum = j >= 3 ? double{d[j]} + d[j - 1] + d[j - 2] : 0.0;
    out.push_back({d[j], static_cast<float>(WindowMean(b, i, 45, &store::BarRec::Close)),
                   j >= 3 ? static_cast<float>(sum * 1.1 / 3) : 0.0f, j >= 3 ? static_cast<float>(sum * 0.9 / 3) : 0.0f});
  }
  return out;
}

TEST(BrandLines, CostLifeAndDivideValuesMatchTheFormulas) {
  auto bars = Wave(260);
  bars[1].Average = 0;  // bar 1 mended: the seeds take it as it stands
  for (int i = 7; i <= 260; i += 23) bars[i].Average = bars[i].Close * (i % 2 == 0 ? 0.3f : 6.0f);
  for (int i = 90; i <= 96; ++i) bars[i].Volume = 40000000;  // above a float of 30,000,000 shares
  const int first = 151, last = 260;
  OverlayLineBufs bufs;

  BrandView v = ViewOf(bars, first, last);
  v.FloatShares = 3000;
  ASSERT_EQ(CostValues(v, bufs), last - first + 1);
  const auto cost = NaiveCost(bars, first, last, 30000000.0f);
  for (std::size_t j = 1; j <= cost.size(); ++j)
    for (int k = 0; k < 5; ++k) ASSERT_EQ(bufs.Get(k + 1, static_cast<std::int32_t>(j)), cost[j - 1][k]) << j << " " << k;

  for (int from : {1, first}) {
    SCOPED_TRACE(from);
    ASSERT_EQ(LifeValues(ViewOf(bars, from, last), bufs), last - from + 1);
    const auto life = NaiveLife(bars, from, last);
    for (std::size_t j = 1; j <= life.size(); ++j)
      for (int k = 0; k < 6; ++k)
        ASSERT_EQ(bufs.Get(k + 1, static_cast<std::int32_t>(j)), life[j - 1][k]) << j << " " << k;
  }

  ASSERT_EQ(DivideValues(ViewOf(bars, first, last), bufs), last - first + 1);
  const auto divide = NaiveDivide(bars, first, last);
  for (std::size_t j = 1; j <= divide.size(); ++j)
    for (int k = 0; k < 4; ++k)
      ASSERT_EQ(bufs.Get(k + 1, static_cast<std::int32_t>(j)), divide[j - 1][k]) << j << " " << k;
}

}  // namespace
}  // namespace brand_lines_test
}  // namespace velmo::analysis
