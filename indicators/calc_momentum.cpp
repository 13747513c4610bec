#include "indicators/calc_momentum.h"

#include <algorithm>
#include <cstring>

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/scale_labels.h"

namespace velmo::indicators {

namespace {

// The momentum scales start at 0 and 10000.
struct Extremes : LineExtremes {
  Extremes() : LineExtremes{0, 10000} {}
};

enum class Momentum { Roc, Osc, Mtm };

template <Momentum kKind>
float Value(float c, float r) {
  if (r == 0) return 100.0f;
  if constexpr (kKind == Momentum::Roc) return (c - r) / r * 100.0f;
  if constexpr (kKind == Momentum::Osc) return c / r * 100.0f;
  return c - r;
}

// Value of four bars at once, each lane the single form's float.
using F4 = float __attribute__((vector_size(16)));
template <Momentum kKind>
F4 Values4(F4 c, F4 r) {
  F4 v;
  if constexpr (kKind == Momentum::Roc) v = (c - r) / r * 100.0f;
  if constexpr (kKind == Momentum::Osc) v = c / r * 100.0f;
  if constexpr (kKind == Momentum::Mtm) v = c - r;
  return r == 0 ? F4{100.0f, 100.0f, 100.0f, 100.0f} : v;
}

// The values, then in draw mode the scale and the line; rule mode computes
// only.
template <Momentum kKind>
void Run(CalcContext& ctx, int id) {
  const int n = ctx.Params.Get(id, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  const int positions = ctx.Positions();
  ctx.Values->EnsurePositions(positions);
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  int i = std::max(ctx.FirstBar, n + 1);
  // Line 1 holds a value from bar i on; the rest of the lines hold 0.
  // Lines 2..4 are cleared along with the bars that are computed, so that
  // the stores of all four lines stream out while the closes stream in.
  const int computedFrom = std::min(i, ctx.LastBar + 1) - ctx.FirstBar + 1;
  float* const zeros[3] = {ctx.Row(2), ctx.Row(3), ctx.Row(4)};
  std::fill(row + 1, row + computedFrom, 0.0f);
  for (float* z : zeros) std::fill(z + 1, z + computedFrom, 0.0f);
  const int heldLast = std::min(ctx.LastBar, bars.LastHeld());
  // The bars that exist read straight from the series, four at a time (the
  // bars a few cache lines on fetched meanwhile); a range reaching past it
  // reads the zero bar.
  const int shift = ctx.FirstBar - 1;  // bar i at position i - shift
  const store::BarRec* const b = bars.Bars.data();
  const int back = n - 1;
  constexpr int kAhead = 96;
  const F4 zero = {};
  for (; i + 3 <= heldLast; i += 4) {
    __builtin_prefetch(b + std::min(i + kAhead, heldLast));
    __builtin_prefetch(b + std::min(i + kAhead + 2, heldLast));
    const F4 c = {b[i].Close, b[i + 1].Close, b[i + 2].Close, b[i + 3].Close};
    const F4 r = {b[i - back].Close, b[i + 1 - back].Close, b[i + 2 - back].Close, b[i + 3 - back].Close};
    Store4(row + (i - shift), Values4<kKind>(c, r));
    for (float* z : zeros) Store4(z + (i - shift), zero);
  }
  const int rest = i - shift;
  for (; i <= heldLast; ++i) row[i - shift] = Value<kKind>(b[i].Close, b[i - back].Close);
  for (; i <= ctx.LastBar; ++i) row[i - shift] = Value<kKind>(bars.Bar(i).Close, bars.Bar(i - back).Close);
  for (float* z : zeros) std::fill(z + std::max(rest, computedFrom), z + positions + 1, 0.0f);
  if (!ctx.DrawMode() || DrawsNothing(ctx.Pane)) return;

  Extremes e;
  for (int p = computedFrom; p <= positions; ++p) e.Take(row[p]);
  DrawScaleMinMax(e.Max, e.Min, *ctx.Pane, ctx.Labels);
  const float range = e.Range();
  if constexpr (kKind == Momentum::Roc) ctx.DrawDottedLevel(ctx.YOwn(0, e.Min, range), 3);
  if constexpr (kKind == Momentum::Osc) ctx.DrawDottedLevel(ctx.YOwn(100, e.Min, range), 3);
  Trace t(11);
  for (int p = 1; p <= positions; ++p) {
    t.To(ctx, ctx.X(p), ctx.YOwn(row[p], e.Min, range), DamagedBar(bars.Bar(ctx.FirstBar + p - 1)));
  }
}

}  // namespace

void CalcROC(CalcContext& ctx) { Run<Momentum::Roc>(ctx, kRocId); }
void CalcOSC(CalcContext& ctx) { Run<Momentum::Osc>(ctx, kOscId); }
void CalcMTM(CalcContext& ctx) { Run<Momentum::Mtm>(ctx, kMtmId); }

void CalcDMA(CalcContext& ctx) {
  const int n1 = ctx.Params.Get(kDmaId, 1), n2 = ctx.Params.Get(kDmaId, 2);
  if (!ctx.UsablePeriod(n1, 2) || !ctx.UsablePeriod(n2, 2)) return ctx.FailParameterCheck();
  ctx.Values->EnsurePositions(ctx.Positions());
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  float* const l3 = ctx.Row(3);
  float* const l4 = ctx.Row(4);
  const float f1 = static_cast<float>(n1), f2 = static_cast<float>(n2);
  const auto close = [](const store::BarRec& b) { return b.Close; };
  Extremes e;
  float dma2 = 0;
  // Running sums of the last N1 and N2 closes would round differently from
  // the sums the formula writes; each window is summed in bar order, many
  // windows side by side over one column of closes.
  int p = 1;
  auto put = [&](int i, float sum1, float sum2) {
    const float ma1 = i > n1 ? sum1 / f1 : 0.0f;
    const float ma2 = i > n2 ? sum2 / f2 : 0.0f;
    const float dma1 = ma1 - ma2;
    dma2 = (dma2 * (f1 - 1) + dma1) / f1;
    l1[p] = dma1;
    l2[p] = dma2;
    l3[p] = l4[p] = 0;
    e.Take(dma1);
    e.Take(dma2);
    if (i >= ctx.FirstBar) ++p;
  };
  const int s0 = std::max(ctx.FirstBar - kDmaWarmUp, 1);
  const int count = ctx.LastBar - s0 + 1;
  if (count > 0) {
    // Closes from the start of the longer window of bar s0 (zero bars before
    // bar 1, as the sums read them).
    const int longer = std::max(n1, n2);
    const std::size_t room = static_cast<std::size_t>(count);
    float* const closes = ScratchColumn(0, room + static_cast<std::size_t>(longer) - 1);
    float* const sums1 = ScratchColumn(1, room);
    float* const sums2 = ScratchColumn(2, room);
    FillColumn(bars, s0 - longer + 1, ctx.LastBar, close, closes);
    WindowSums(closes + (longer - n1), count, n1, sums1);
    WindowSums(closes + (longer - n2), count, n2, sums2);
    for (int j = 0; j < count; ++j) put(s0 + j, sums1[j], sums2[j]);
  }
  if (!ctx.DrawMode()) return;

  DrawScaleMinMax(e.Max, e.Min, *ctx.Pane, ctx.Labels);
  const float range = e.Range();
  float prev1 = -1, prev2 = -1;
  const float pitch = ctx.Geometry.BarPitch;
  for (int j = 1, m = ctx.Positions(); j <= m; ++j) {
    const float x = ctx.X(j);
    const float y1 = ctx.YOwn(l1[j], e.Min, range), y2 = ctx.YOwn(l2[j], e.Min, range);
    if (DamagedBar(bars.Bar(ctx.FirstBar + j - 1))) {
      prev1 = prev2 = -1;
      continue;
    }
    if (prev1 > 0) ctx.DrawSegment(x - pitch, prev1, x, y1, 12);
    if (prev2 > 0) ctx.DrawSegment(x - pitch, prev2, x, y2, 10);
    prev1 = y1;
    prev2 = y2;
  }
}

}  // namespace velmo::indicators
