// The classic-analysis panels on a real image surface: the point-and-figure
// chart over 5,000 day bars with the default box (a hundredth of the range's
// low) and with the smallest box the panel's row accepts (0.001 here,
// bounded), and the hexagram panel redrawn for a cursor move.  Goals as
// ratios to BM_PaintBaseline (floors_bench.cpp) in the same run: the default
// box at most 1.4 times it, the smallest box 14 times, the hexagram panel
// 0.14 times.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: 122 us, 179 us and 8.9 us against
// the baseline's 710 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/classic/classic_panels.h"
#include "bench/qt_bench_app.h"
#include "platform/forms/qt_canvas.h"
#include "platform/palette.h"

namespace classic_panels_bench {
namespace {

using namespace velmo;
using namespace velmo::analysis;

std::vector<store::BarRec> ClassicWalk(int n) {
  std::vector<store::BarRec> bars(static_cast<std::size_t>(n) + 1);
  std::uint32_t seed = 20261216;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  float price = 12;
  for (int i = 1; i <= n; ++i) {
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Date = 20000101 + i;
    b.Open = price;
    price *= 1 + (next() - 0.5f) * 0.06f;
    b.Close = price;
    b.Low = std::min(b.Open, b.Close);
    b.High = std::max(b.Open, b.Close);
    b.Volume = 100000;
  }
  return bars;
}

float ClassicLow(const std::vector<store::BarRec>& bars) {
  float low = bars[1].Low;
  for (std::size_t i = 1; i < bars.size(); ++i) low = std::min(low, bars[i].Low);
  return low;
}

void RunOX(benchmark::State& state, bool smallest) {
  bench::NeedQtApp();
  const std::vector<store::BarRec> bars = ClassicWalk(5000);
  const ClassicBars b{bars, 5000, 1, 5000};
  const float base = ClassicLow(bars);
  const float box = smallest ? std::max(0.001f, base / 10000) : base / 100;
  QtCanvas c(800, 300);
  c.SetFontSize(11);
  for (auto _ : state) {
    PaintOXChart(c, b, base, box, 2, RGB(128, 0, 0));
    benchmark::DoNotOptimize(c.image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
void BM_ClassicOXChart_DefaultBox(benchmark::State& state) { RunOX(state, false); }
void BM_ClassicOXChart_SmallestBox(benchmark::State& state) { RunOX(state, true); }
BENCHMARK(BM_ClassicOXChart_DefaultBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClassicOXChart_SmallestBox)->Unit(benchmark::kMicrosecond);

void BM_ClassicHexagramPanel_CursorMove(benchmark::State& state) {
  bench::NeedQtApp();
  const std::vector<store::BarRec> bars = ClassicWalk(5000);
  HexagramTable t;
  for (int i = 1; i <= 64; ++i) {
    HexagramRec& r = t.Entries[static_cast<std::size_t>(i)];
    for (int bit = 0; bit < 6; ++bit) r.Pattern += ((i - 1) >> bit) & 1 ? '1' : '0';
    r.Name = "未济";
    r.Text = "上卦离为火，下卦坎为水。阳爻三，阴爻三。";
  }
  QtCanvas c(344, 228);
  int p = 4000;
  for (auto _ : state) {
    p = p >= 4990 ? 4000 : p + 1;
    PaintHexagramPanel(c, HexagramPanelOf(t, bars, p));
    benchmark::DoNotOptimize(c.image().constBits());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassicHexagramPanel_CursorMove)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace classic_panels_bench
