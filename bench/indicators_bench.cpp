// The indicator engine: MACD in rule mode over a long series (the selection
// engine's and the buy/sell marks' use; goal at least 350 M bars per second
// on one core, no allocation per call once the scratch buffer has its room),
// and a whole MACD indicator window of 250 visible bars drawn into a real
// image (goal under 1 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "indicators/calc_macd.h"
#include "indicators/pane_painter.h"
#include "bench/qt_bench_app.h"
#include "platform/forms/qt_canvas.h"
#include "platform/null_canvas.h"

namespace {

using namespace velmo;
using namespace velmo::indicators;

std::vector<store::BarRec> WaveBars(int n) {
  std::vector<store::BarRec> bars(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Close = 10.0f + 2.0f * std::sin(i * 0.05f) + 0.5f * std::sin(i * 0.71f);
    b.Open = b.Close - 0.1f;
    b.High = b.Close + 0.2f;
    b.Low = b.Close - 0.3f;
    b.Volume = 100000 + i % 977;
  }
  return bars;
}

void BM_CalcMACD_RuleMode(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<store::BarRec> bars = WaveBars(n);
  store::IndRule rule;
  rule.Params = {12, 26, 9, -1};
  PaneLineValues scratch(n);
  NullCanvas none;
  const BarSeries series{bars, n};
  for (auto _ : state) {
    CalcContext c = RuleContext(series, 1, n, rule, scratch, none);
    CalcMACD(c);
    benchmark::DoNotOptimize(scratch.Row(1, 0)[n]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CalcMACD_RuleMode)->Arg(100000);

void BM_DrawIndicator_MACD(benchmark::State& state) {
  bench::NeedQtApp();
  const int total = 600, visible = 250;
  const std::vector<store::BarRec> bars = WaveBars(total);
  store::IndicatorTable table;
  InitIndicatorTable(table);
  SetIndicatorScaleKind(table);
  PaneLineValues values;
  QtCanvas pane(900, 180);
  pane.SetFontName("宋体");
  ChartView view;
  view.Bars = {bars, total};
  view.FirstBar = total - visible + 1;
  view.LastBar = total;
  view.CursorBar = total - 10;
  view.Geometry = {3.2f, 1.2f, 19.0f, 8.0f, 12.5f, 4.5f, 0.0f};
  view.ScaleColor = RGB(128, 0, 0);
  view.UpColor = RGB(255, 0, 255);
  view.DownColor = RGB(0, 255, 0);
  const IndicatorHooks hooks;
  for (auto _ : state) {
    DrawIndicator(pane, 1, 0, view, table, values, hooks);
    benchmark::DoNotOptimize(pane.image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * visible);
}
BENCHMARK(BM_DrawIndicator_MACD)->Unit(benchmark::kMicrosecond);

}  // namespace
