// The one-bar replace on real images: after it, the panes hold exactly what a
// fresh paint with the new bar would show, whatever the body width and style.
#include <gtest/gtest.h>

#include "chart/forms/kline_images.h"
#include "chart/kline_frame.h"
#include "chart/kline_geometry.h"
#include "chart/kline_test_fixture.h"

namespace velmo::chart {
namespace kline_xor_test {
namespace {

using namespace testing_support;


// One painted set of panes with everything it was drawn from. Paint() hands out pointers into
// images, so a KlinePaint must not outlive its Drawn.
struct Drawn {
  KlineImages images{749, 300, 100};
  KlineViewState view;
  store::BarSet k;
  store::ColorTable colors = TestColors();
  KlineBarOptions options;

  Drawn(const std::vector<store::BarRec>& bars, float pitch, std::uint8_t style) {
    images.SetBackColor(0);
    SetBars(k, bars);
    // Fixed limits, so the live and the fresh picture get the same scale inputs whatever the last
    // bar is. The live bars stay inside them: prices 9 to 15, volumes up to 380000.
    k.RangeHigh = 16;
    k.RangeLow = 8;
    k.RangeMaxVolume = 400000;
    view.VisibleRange = {1, static_cast<std::int16_t>(bars.size())};
    view.BarPitch = pitch;
    options.ChartStyle = style;
    KlinePaint p = Paint();
    DrawKlineFrame(p, 17);
    DrawKChart(p, view.VisibleRange.FirstBar, view.VisibleRange.LastBar);
  }
  KlinePaint Paint() { return KlinePaint{view, k, images.Panes(), colors, options}; }
  void Replace(const store::BarRec& now) {
    // Bars are counted from 1, so index BarCount is the last one. The old bar is overwritten
    // before the draw, which therefore can't read its former values from k.
    k.Bars[static_cast<std::size_t>(k.BarCount)] = now;
    KlinePaint p = Paint();
    // First and last are the same bar and the frame is not drawn again, so any remains of the old
    // bar would show up in the comparison.
    DrawKChart(p, static_cast<std::int16_t>(k.BarCount), static_cast<std::int16_t>(k.BarCount));
  }
};

// The bounds come from a, so b must be at least as large.
int DifferentPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST(KlineOneBarReplace, LeavesExactlyTheNewBar) {
  struct Case {
    const char* name;
    float pitch;
    std::uint8_t style;
  };
  const Case cases[] = {
      {"candles, wide", 10, KlineChartStyle::kCandles},
      {"candles, zero width", 3, KlineChartStyle::kCandles},
      {"candles, fractional zero width", 2.6f, KlineChartStyle::kCandles},
      {"American bars", 12, KlineChartStyle::kAmericanBars},
      {"American bars, zero width", 3, KlineChartStyle::kAmericanBars},
      {"close line", 10, KlineChartStyle::kCloseLine},
      {"close line, zero width", 3, KlineChartStyle::kCloseLine},
  };
  const std::vector<store::BarRec> base = WaveBars(Weekdays(20030102, 60), 12);
  // Three live states of the last bar: up, down, level.
  const store::BarRec lives[] = {Bar(base.back().Date, 11, 15, 10.5f, 14.5f, 380000),
                                 Bar(base.back().Date, 14, 14.2f, 9, 9.5f, 20000),
                                 Bar(base.back().Date, 12, 12, 12, 12, 150000)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One picture takes all three states in turn, so each replace after the first works on the
    // result of the one before: up, then down, then level.
    Drawn live(base, c.pitch, c.style);
    for (const store::BarRec& now : lives) {
      live.Replace(now);
      // Starts from base each time, so only the last bar differs from the first paint.
      std::vector<store::BarRec> fresh = base;
      fresh.back() = now;
      Drawn want(fresh, c.pitch, c.style);
      EXPECT_EQ(DifferentPixels(live.images.picK.image(), want.images.picK.image()), 0);
      EXPECT_EQ(DifferentPixels(live.images.picN.image(), want.images.picN.image()), 0);
    }
  }
}

}  // namespace
}  // namespace kline_xor_test
}  // namespace velmo::chart
