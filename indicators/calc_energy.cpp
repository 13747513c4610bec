#include "indicators/calc_energy.h"

#include <algorithm>
#include <array>

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/scale_labels.h"

namespace velmo::indicators {

namespace {

float Positive(float v) { return KeptIf(v > 0, v); }

// The terms of the window sums; p is the bar before b.
constexpr auto BrUp = [](const store::BarRec& b, const store::BarRec& p) { return Positive(b.High - p.Close); };
constexpr auto BrDown = [](const store::BarRec& b, const store::BarRec& p) { return Positive(p.Close - b.Low); };
constexpr auto ArUp = [](const store::BarRec& b, const store::BarRec& /*before*/) { return b.High - b.Open; };
constexpr auto ArDown = [](const store::BarRec& b, const store::BarRec& /*before*/) { return b.Open - b.Low; };
constexpr auto CrUp = [](const store::BarRec& b, const store::BarRec& p) { return Positive(b.High - (p.High + p.Low) / 2); };
constexpr auto CrDown = [](const store::BarRec& b, const store::BarRec& p) { return Positive((p.High + p.Low) / 2 - b.Low); };

using Extremes = LineExtremes;

}  // namespace

void CalcBRAR(CalcContext& ctx) {
  const int n = ctx.Params.Get(kBrarId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  Extremes e;
  float ar = 0, br = 0;
  auto put = [&](int i, float brUp, float brDown, float arUp, float arDown) {
    if (brDown != 0) br = brUp / brDown * 100.0f;
    if (arDown != 0) ar = arUp / arDown * 100.0f;
    e.Take(ar);
    e.Take(br);
    const int p = i - ctx.FirstBar + 1;
    l1[p] = ar;
    l2[p] = br;
  };
  const int first = std::max(ctx.FirstBar, n + 1);
  const int count = ctx.LastBar - first + 1;
  if (count > 0) {
    // The four terms of each bar once, then every window summed in bar
    // order from them.
    const auto [bu, bd, au, ad] =
        PairWindowSums<4>(bars, first, ctx.LastBar, n, [](auto& c, std::size_t at, const auto& b, const auto& q) {
          c[0][at] = BrUp(b, q);
          c[1][at] = BrDown(b, q);
          c[2][at] = ArUp(b, q);
          c[3][at] = ArDown(b, q);
        });
    for (int j = 0; j < count; ++j) put(first + j, bu[j], bd[j], au[j], ad[j]);
  }
  if (DrawsNothing(ctx.Pane)) return;  // BRAR draws in rule mode as well

  DrawScaleMinMax(e.Max, e.Min, *ctx.Pane, ctx.Labels);
  Trace ta(11), tb(13);
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    const float x = ctx.X(p);
    const bool damaged = DamagedBar(bars.Bar(ctx.FirstBar + p - 1));
    ta.To(ctx, x, ctx.YOwn(l1[p], e.Min, e.Range()), damaged);
    tb.To(ctx, x, ctx.YOwn(l2[p], e.Min, e.Range()), damaged);
  }
}

void CalcCR(CalcContext& ctx) {
  const int n = ctx.Params.Get(kCrId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ctx.Values->EnsurePositions(ctx.Positions());
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  const int s0 = std::max(ctx.FirstBar - kCrWarmUp, 1);
  // The CR of the warm-up bars (pass indices 1..FirstBar - s0); the visible
  // ones stay in line 1.
  std::array<float, kCrWarmUp> warm{};
  Extremes e;
  float cr = 0;
  int p = 0;
  float* const l2 = ctx.Row(2);
  float* const l3 = ctx.Row(3);
  float* const l4 = ctx.Row(4);
  auto put = [&](int w, float up, float down) {
    if (w >= ctx.FirstBar) ++p;
    l2[p] = l3[p] = l4[p] = 0;
    if (w > n && down != 0) cr = up / down * 100.0f;
    const float v = w > n ? cr : 0.0f;
    e.Take(v);
    row[p] = v;
    if (w < ctx.FirstBar) warm[static_cast<std::size_t>(w - s0)] = v;
  };
  int w = s0;
  for (; w <= ctx.LastBar && w <= n; ++w) put(w, 0, 0);
  const int count = ctx.LastBar - w + 1;
  if (count > 0) {
    // The two terms of each bar once, then every window summed in bar order
    // from them.
    const auto [up, down] =
        PairWindowSums<2>(bars, w, ctx.LastBar, n, [](auto& c, std::size_t at, const auto& b, const auto& q) {
          c[0][at] = CrUp(b, q);
          c[1][at] = CrDown(b, q);
        });
    for (int j = 0; j < count; ++j) put(w + j, up[j], down[j]);
  }
  if (!ctx.DrawMode()) return;

  DrawScaleMinMax(e.Max, e.Min, *ctx.Pane, ctx.Labels);
  const float range = e.Range();
  ctx.DrawDottedLevel(ctx.YOwn(100, e.Min, range), 3);
  Trace t(11);
  for (int j = 1, m = ctx.Positions(); j <= m; ++j) {
    t.To(ctx, ctx.X(j), ctx.YOwn(row[j], e.Min, range), DamagedBar(bars.Bar(ctx.FirstBar + j - 1)));
  }
  // Pass index k (1 = bar s0) holds the CR of bar s0 + k - 1.
  const int f = ctx.FirstBar - s0 + 1, last = ctx.LastBar - s0 + 1;
  auto at = [&](int k) -> float {
    if (k < 1 || k > last) return 0.0f;
    return k < f ? warm[static_cast<std::size_t>(k - 1)] : row[k - f + 1];
  };
  struct Average {
    int Period, Shift, Threshold, QbColor;
  };
  static constexpr Average kAverages[] = {{10, 5, 10, 12}, {20, 9, 20, 13}, {40, 17, 10, 14}, {60, 25, 10, 15}};
  for (const Average& a : kAverages) {
    Trace ta(a.QbColor);
    for (int j = f - a.Shift; j <= last; ++j) {
      if (j <= a.Threshold) continue;
      float sum = 0;
      for (int k = j - a.Period + 1; k <= j; ++k) sum += at(k);
      // Drawn above position j - f + shift + 1; the line breaks at a
      // damaged bar's place as every other line does.  The places past the
      // last bar of the series hold no bar, so nothing breaks the line there.
      const int place = j - f + a.Shift + 1;
      const int bar = ctx.FirstBar + place - 1;
      ta.To(ctx, ctx.X(place), ctx.YOwn(sum / static_cast<float>(a.Period), e.Min, range),
            bar <= bars.LastHeld() && DamagedBar(bars.Bar(bar)));
    }
  }
}

}  // namespace velmo::indicators
