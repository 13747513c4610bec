// The chart's drawings on real images: the kept drawings of a full table (120
// figures) over 5,000 day bars, and one pan step of the price pane with 1,000
// bars on screen (range extremes, frames, bars and volume).  Goals as ratios
// to BM_PaintBaseline (floors_bench.cpp) in the same run: the kept drawings
// at most 1.4 times it, a pan step 11 times.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: kept drawings 0.195 ms, a pan
// step 1.18 ms, against the baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include "bench/qt_bench_app.h"
#include "chart/forms/kline_images.h"
#include "chart/kept_lines.h"
#include "chart/kline_frame.h"
#include "chart/kline_geometry.h"
#include "chart/kline_pointer.h"
#include "chart/kline_test_fixture.h"
#include "store/rights.h"

namespace drawing_bench {
namespace {

using namespace velmo;
using namespace velmo::chart;
using namespace velmo::chart::testing_support;

struct Chart5000 {
  KlineImages images{1100, 460, 150};
  KlineViewState view;
  store::BarSet k;
  store::ColorTable colors = TestColors();
  KlineBarOptions options;
  Chart5000(int visible) {
    bench::NeedQtApp();
    images.SetBackColor(0);
    SetBars(k, WaveBars(Weekdays(19900102, 5000), 12));
    view.VisibleRange = {static_cast<std::int16_t>(5001 - visible), 5000};
    view.BarPitch = static_cast<float>((1100 - 49) / (visible + 3.0));
    view.BodyHalfWidth = BodyHalfWidthFor(view.BarPitch);
    store::RangeExtremes(k, view.VisibleRange.FirstBar, view.VisibleRange.LastBar);
    view.RangeSpan = RangeSpanFor(k.RangeHigh, k.RangeLow);
  }
};

// 120 kept figures: two-point lines and parallels (their dates anywhere in
// the 5,000 bars, some before the first), a few arc channels and levels.
UserLines FullTable(const store::BarSet& k) {
  UserLines u;
  for (int n = 1; n <= kMaxKeptLines; ++n) {
    KeptLineRec& r = u.Lines[static_cast<std::size_t>(n)];
    const int a = 1 + (n * 389) % 5000, b = 1 + (n * 613 + 7) % 5000;
    r.Tool = static_cast<std::int16_t>(n % 20 == 0 ? 3 : (n % 30 == 1 ? 7 : 1 + n % 2));
    r.Period = 0;
    r.X1 = n % 17 == 0 ? 19800101 : k.Bars[static_cast<std::size_t>(a)].Date;
    r.X2 = k.Bars[static_cast<std::size_t>(b)].Date;
    r.Y1 = 9.0f + static_cast<float>(n % 7);
    r.Y2 = 10.0f + static_cast<float>(n % 5);
  }
  u.Count = kMaxKeptLines;
  return u;
}

void BM_DrawKeptLines120Over5000Bars(benchmark::State& state) {
  Chart5000 c(250);
  const UserLines lines = FullTable(c.k);
  std::vector<int> runs;
  for (auto _ : state) {
    DrawKeptLines(lines, KlineLinesView{c.view, c.k, 0, &c.images.picK}, runs);
    benchmark::DoNotOptimize(c.images.picK.image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * kMaxKeptLines);
}
BENCHMARK(BM_DrawKeptLines120Over5000Bars)->Unit(benchmark::kMicrosecond);

// The date search alone for the 240 dates of a full table.
void BM_KeptDatesSearch(benchmark::State& state) {
  Chart5000 c(250);
  const UserLines lines = FullTable(c.k);
  std::vector<int> runs;
  for (auto _ : state) {
    FindDateRuns(c.k, 5000, runs);
    int sum = 0;
    for (int n = 1; n <= lines.Count; ++n) {
      sum += BarOfDateInRuns(c.k, 5000, lines.Lines[static_cast<std::size_t>(n)].X1, runs);
      sum += BarOfDateInRuns(c.k, 5000, lines.Lines[static_cast<std::size_t>(n)].X2, runs);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kMaxKeptLines);
}
BENCHMARK(BM_KeptDatesSearch)->Unit(benchmark::kMicrosecond);

void BM_PanStep1000Bars(benchmark::State& state) {
  Chart5000 c(1000);
  store::ChartState chart;
  chart.VisibleBars = 1000;
  KlineGesture g;
  KlinePointerHooks hooks;
  hooks.PanRedraw = [&c](int first, int last) {
    KlinePaint paint{c.view, c.k, c.images.Panes(), c.colors, c.options};
    store::RangeExtremes(c.k, static_cast<std::int16_t>(first), static_cast<std::int16_t>(last));
    DrawKlineFrame(paint, 17);
    DrawKChart(paint, static_cast<std::int16_t>(first), static_cast<std::int16_t>(last));
  };
  KlinePointer p{c.view, chart, c.k, g, hooks, &c.images.picK, &c.images.picN, {}};
  p.PanMode = true;
  p.IndicatorWindows = -1;
  picK_MouseDown(p, 1, 0, 500, 200);
  double x = chart.DragAnchorX;
  int step = 0;
  for (auto _ : state) {
    // Back and forth by three bars, so the range never reaches an end.
    x += (step++ % 2 == 0 ? 3.0 : -3.0) * c.view.BarPitch;
    picK_MouseMove(p, 1, 0, x, 200);
    benchmark::DoNotOptimize(c.images.picK.image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PanStep1000Bars)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace drawing_bench
