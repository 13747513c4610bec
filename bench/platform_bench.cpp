// Formatting and rounding run for every cell of every repaint.
#include <benchmark/benchmark.h>

#include "platform/picture.h"
#include "platform/rounding.h"

// Times one price format or one rounding per pass, moving the input a step each time so that
// successive calls see different values.
static void BM_FormatPicturePrice(benchmark::State& state) {
  double v = 12.345;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmo::FormatPicture(v, "###0.00#"));
    v += 0.001;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatPicturePrice);

static void BM_RoundHalfEven(benchmark::State& state) {
  float v = 0.5f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmo::RoundHalfEven(v));
    // From 0.5, steps of 0.25 pass through exact halves such as 1.5 and 2.5.
    v += 0.25f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundHalfEven);
