#include "indicators/calc_dmi.h"

#include <algorithm>
#include <cmath>

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"
#include "indicators/scale_labels.h"

namespace velmo::indicators {

namespace {

float Lots(const store::BarRec& b) { return static_cast<float>(b.Volume) / 100.0f; }

// Lambdas, not functions: the window sums inline them.
constexpr auto WvadTerm = [](const store::BarRec& b) {
  return b.High > b.Low ? (b.Close - b.Open) / (b.High - b.Low) * Lots(b) : 0.0f;
};

}  // namespace

void CalcWVAD(CalcContext& ctx) {
  const int n = ctx.Params.Get(kWvadId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  const float fn = static_cast<float>(n);
  float top = -10000.0f, bottom = 100000.0f;
  // Each bar's term once, then every window summed in bar order from it.
  const int first = std::max(ctx.FirstBar, n + 1);
  const int count = ctx.LastBar - first + 1;
  if (count > 0) {
    const float* const terms =
        PairWindowSums<1>(bars, first, ctx.LastBar, n,
                          [](auto& c, std::size_t at, const auto& b, const auto&) { c[0][at] = WvadTerm(b); })[0];
    for (int j = 0; j < count; ++j) {
      const float v = terms[j] / fn;
      row[first + j - ctx.FirstBar + 1] = v;
      top = std::max(top, v);
      bottom = std::min(bottom, v);
    }
  }
  if (!ctx.DrawMode()) return;

  if (std::fabs(bottom) > top) top = std::fabs(bottom);
  bottom = -top;
  float span = 2 * top;
  DrawScaleMinMax(top, bottom, *ctx.Pane, ctx.Labels);
  if (span == 0) span = 1;
  ctx.DrawDottedLevel(ctx.YOwn(0, bottom, span), 3);
  Trace t(14);
  for (int p = 1, m = ctx.Positions(); p <= m; ++p) {
    t.To(ctx, ctx.X(p), ctx.YOwn(row[p], bottom, span), DamagedBar(bars.Bar(ctx.FirstBar + p - 1)));
  }
}

void CalcVR(CalcContext& ctx) {
  const int n = ctx.Params.Get(kVrId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ClearLines(ctx);
  ctx.ClearPositionZero();
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  const int first = std::max(ctx.FirstBar, n + 1);
  const int count = ctx.LastBar - first + 1;
  if (count > 0) {
    // The rising, falling and unchanged lots of each bar once, then every
    // window summed in bar order from them.
    const auto [u, d, f] =
        PairWindowSums<3>(bars, first, ctx.LastBar, n, [](auto& c, std::size_t at, const auto& b, const auto& q) {
          const float lots = Lots(b);
          c[0][at] = KeptIf(b.Close > q.Close, lots);
          c[1][at] = KeptIf(b.Close < q.Close, lots);
          c[2][at] = KeptIf(b.Close == q.Close, lots);
        });
    float* __restrict const out = row + (first - ctx.FirstBar + 1);
    const float* __restrict const us = u;
    const float* __restrict const ds = d;
    const float* __restrict const fs = f;
    for (int j = 0; j < count; ++j) {
      const float divisor = fs[j] + ds[j] * 0.5f;
      out[j] = Chosen(divisor != 0, (fs[j] + us[j] * 0.5f) / divisor * 100.0f, 400.0f);
    }
  }
  if (!ctx.DrawMode()) return;
  const float h = ctx.H(), band = h - ctx.Geometry.PaneTitleHeight;
  Trace t(11);
  for (int i = first; i <= ctx.LastBar; ++i) {
    const int p = i - ctx.FirstBar + 1;
    t.To(ctx, ctx.X(p), h - std::min(row[p], 400.0f) / 400.0f * band, DamagedBar(bars.Bar(i)));
  }
}

void CalcDMI(CalcContext& ctx) {
  const int n = ctx.Params.Get(kDmiId, 1);
  if (!ctx.UsablePeriod(n, 2)) return ctx.FailParameterCheck();
  ctx.Values->EnsurePositions(ctx.Positions());
  ctx.ClearPositionZero();  // the warm-up writes it again when there is one
  const BarSeries& bars = ctx.Bars;
  float* const l1 = ctx.Row(1);
  float* const l2 = ctx.Row(2);
  float* const l3 = ctx.Row(3);
  float* const l4 = ctx.Row(4);
  const float fn = static_cast<float>(n), s = (fn - 1) / fn;
  const int start = std::max(ctx.FirstBar - 2 * n, 1);
  const int total = ctx.LastBar - start + 1;
  int p = 0;
  if (total > 0) {
    // Each bar's TR, DM+ and DM- once, without a branch, and past the first
    // N bars already divided by N: the divisions then go side by side and
    // only the smoothing is left to the bar-by-bar loop.
    const std::size_t size = static_cast<std::size_t>(total);
    float* __restrict const trc = ScratchColumn(0, size);
    float* __restrict const upc = ScratchColumn(1, size);
    float* __restrict const dnc = ScratchColumn(2, size);
    FillPairColumns(bars, start, ctx.LastBar, [&](std::size_t at, const store::BarRec& b, const store::BarRec& q) {
      float tr = b.High - b.Low;
      const float h = std::fabs(b.High - q.Close), l = std::fabs(b.Low - q.Close);
      tr = h > tr ? h : tr;
      tr = l > tr ? l : tr;
      const float up = b.High > q.High ? b.High - q.High : 0.0f;
      const float down = b.Low < q.Low ? q.Low - b.Low : 0.0f;
      const bool rise = up >= down;  // DM- on a tie
      trc[at] = tr;
      upc[at] = KeptIf(rise, up);
      dnc[at] = KeptIf(!rise, down);
    });
    for (int j = n; j < total; ++j) {
      trc[j] /= fn;
      upc[j] /= fn;
      dnc[j] /= fn;
    }
    float trs = 0, dmps = 0, dmms = 0, pdi = 0, mdi = 0, adx = 0;
    const float fn1 = fn - 1;
    for (int j = 0, count = 1; j < total; ++j, ++count) {
      if (j + start >= ctx.FirstBar) ++p;
      l1[p] = l2[p] = l3[p] = l4[p] = 0;
      if (count > n) {
        trs = trs * s + trc[j];
        dmps = dmps * s + upc[j];
        dmms = dmms * s + dnc[j];
        if (trs != 0) {
          pdi = dmps / trs * 100.0f;
          mdi = dmms / trs * 100.0f;
        }
        l1[p] = pdi;
        l2[p] = mdi;
      } else {
        trs += trc[j];
        dmps += upc[j];
        dmms += dnc[j];
        if (count == n) {
          trs /= fn;
          dmps /= fn;
          dmms /= fn;
        }
      }
      const float sum = pdi + mdi;
      const float dx = sum != 0 ? std::fabs(pdi - mdi) / sum * 100.0f : 0.0f;
      if (count > n && count <= 2 * n) {
        adx += dx;
        if (count == 2 * n) {
          adx /= fn;
          l3[p] = adx;
        }
      } else if (count > 2 * n) {
        adx = (adx * fn1 + dx) / fn;
        l3[p] = adx;
      }
      if (p > 6) l4[p] = (adx + l4[p - 6]) / 2;
    }
  }
  if (!ctx.DrawMode()) return;

  float top = 0;
  for (int line = 1; line <= 4; ++line) {
    const float* r = ctx.Row(line);
    for (int j = 1; j <= p; ++j) top = std::max(top, r[j]);
  }
  top += 2;
  const float h = ctx.H(), band = h - ctx.Geometry.PaneTitleHeight;
  auto y = [&](float v) { return h - band * v / top; };
  Trace t[4] = {Trace(12), Trace(10), Trace(14), Trace(15)};
  for (int j = 1; j <= p; ++j) {
    const float x = ctx.X(j);
    const bool damaged = DamagedBar(bars.Bar(ctx.FirstBar + j - 1));
    t[0].To(ctx, x, y(l1[j]), damaged);
    t[1].To(ctx, x, y(l2[j]), damaged);
    t[2].To(ctx, x, y(l3[j]), damaged);
    if (j >= 6) t[3].To(ctx, x, y(l4[j]), damaged);
  }
}

}  // namespace velmo::indicators
