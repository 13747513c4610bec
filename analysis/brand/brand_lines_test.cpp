#include "analysis/brand/brand_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/palette.h"
#include "platform/recording_canvas.h"

namespace velmo::analysis {
namespace {

// A series of `count` bars (Bars[0] the zero bar) closing on a slow wave,
// each bar's high and low half a yuan either side of its close.
std::vector<store::BarRec> Wave(int count, float base = 20.0f) {
  std::vector<store::BarRec> bars(1);
  for (int i = 1; i <= count; ++i) {
    store::BarRec b;
    b.Close = base + 3.0f * static_cast<float>(std::sin(i / 9.0)) + 0.01f * static_cast<float>(i % 7);
    b.Open = b.Close - 0.1f;
    b.High = b.Close + 0.5f;
    b.Low = b.Close - 0.5f;
    bars.push_back(b);
  }
  return bars;
}

std::vector<store::BarRec> Flat(int count, float price) {
  std::vector<store::BarRec> bars(1);
  for (int i = 1; i <= count; ++i) {
    store::BarRec b;
    b.Open = b.High = b.Low = b.Close = price;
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
};
const Routine kRoutines[] = {
    {"DrawPoBu", DrawPoBu, 97, 6},
    {"DrawQuXi", DrawQuXi, 49, 10},
    {"DrawXiol", DrawXiol, 31, 4},
};

TEST(BrandLines, EachRoutineDrawsFromItsLastVisibleBarOnAndNotOneBarBefore) {
  const auto bars = Wave(200);
  for (const Routine& r : kRoutines) {
    SCOPED_TRACE(r.name);
    OverlayLineBufs bufs;
    // The channel leaves the pen alone below its bar.
    const Drawn below = Draw(r.draw, ViewOf(bars, r.firstLastBar - 4, r.firstLastBar - 1), bufs, DrawMode::Xor);
    const Drawn at = Draw(r.draw, ViewOf(bars, r.firstLastBar - 3, r.firstLastBar), bufs);
    EXPECT_TRUE(below.ops.empty());
    EXPECT_EQ(below.penAfter, DrawMode::Xor);
    EXPECT_EQ(at.lines.size(), static_cast<std::size_t>(3 * r.lines));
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
      {"DrawPoBu", DrawPoBu, {QBColor(11), QBColor(13), QBColor(14), QBColor(10), QBColor(7), QBColor(15)}},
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
    // Two bars: one segment per line.
    EXPECT_EQ(Draw(r.draw, ViewOf(bars, 199, 200), bufs).lines.size(), static_cast<std::size_t>(r.lines));
    for (int k = 1; k <= r.lines; ++k) EXPECT_EQ(bufs.Entries(k).size(), 12u);
  }
}

// What cannot be computed draws nothing and reads nothing out of range.
TEST(BrandLines, BadInputDrawsNothing) {
  const auto wave = Wave(120), zero = Flat(120, 0.0f), negative = Flat(120, -3.0f);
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
    // Zero and negative closes compute; their lines lie below the pane,
    // where the pane cuts them off.
    for (const auto* bars : {&zero, &negative}) {
      OverlayLineBufs bufs;
      for (const CanvasOp& op : Draw(r.draw, ViewOf(*bars, 100, 120), bufs).lines) EXPECT_GT(op.y2, 300.0);
    }
  }
}

}  // namespace
}  // namespace velmo::analysis
