#include "indicators/calc_dmi.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

using F4 = Lane4;
using I4 = std::int32_t __attribute__((vector_size(16)));

// The last lane of `before` and the first three of `v`: each lane's bar
// before.  In two steps that are each a single shuffle on SSE.
F4 Before(F4 before, F4 v) {
  const F4 t = __builtin_shufflevector(before, v, 3, 3, 4, 4);
  return __builtin_shufflevector(t, v, 0, 2, 5, 6);
}

// Open, high, low and close of a bar, which lie side by side in the record.
static_assert(offsetof(store::BarRec, Close) == offsetof(store::BarRec, Open) + 3 * sizeof(float));
F4 Prices(const store::BarRec& b) {
  F4 v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&b) + offsetof(store::BarRec, Open), sizeof v);
  return v;
}

// How far DMI's smoothing runs ahead of the bars it has done: far enough
// that the four-bar loads read sums long since stored.
constexpr int kDmiLead = 64;

// One bar's TR, DM+ and DM- against the bar before (DM- on a tie).
struct DmiTerms {
  float Tr, Up, Down;
};
DmiTerms BarDmiTerms(const store::BarRec& b, const store::BarRec& q) {
  float tr = b.High - b.Low;
  const float h = std::fabs(b.High - q.Close), l = std::fabs(b.Low - q.Close);
  tr = h > tr ? h : tr;
  tr = l > tr ? l : tr;
  const float up = b.High > q.High ? b.High - q.High : 0.0f;
  const float down = b.Low < q.Low ? q.Low - b.Low : 0.0f;
  const bool rise = up >= down;
  return {tr, KeptIf(rise, up), KeptIf(!rise, down)};
}

// TR, DM+ and DM- of the bars from..to at column place k - from, those from
// place n on divided by n.  The held bars from bar 2 on go four at a time,
// each lane as the single form above (whose comparisons would otherwise
// branch on about every other bar), a step at a time so that DMI can work
// them out in the gaps of its ADX chain; the others are filled at once.
class DmiTermColumns {
 public:
  DmiTermColumns(const BarSeries& bars, int from, int to, int n, float* trc, float* upc, float* dnc)
      : bars_(bars.Bars.data()), from_(from), n_(n), fn_(static_cast<float>(n)), trc_(trc), upc_(upc), dnc_(dnc) {
    total_ = to - from + 1;
    int k = from;
    for (; k <= to && k < 2; ++k) Put(k, bars.Bar(k), bars.Bar(k - 1));
    const int held = std::min(to, bars.LastHeld());
    next_ = k - from;
    end_ = next_ + (k <= held ? (held - k + 1) / 4 * 4 : 0);
    for (int i = end_ + from; i <= to; ++i) Put(i, bars.Bar(i), bars.Bar(i - 1));
    if (next_ < end_) {
      const store::BarRec& q = bars_[k - 1];
      qh_ = F4{0, 0, 0, q.High};
      ql_ = F4{0, 0, 0, q.Low};
      qc_ = F4{0, 0, 0, q.Close};
    }
  }

  // Every place before this one is filled (and every one once it is the
  // column's length).
  int Filled() const { return next_ < end_ ? next_ : total_; }

  // Four more places; only while Filled() is short of the length.
  void Next() {
    const store::BarRec* const b = bars_ + from_ + next_;
    // Open, high, low and close of the four bars, turned into one vector a
    // field, and the same of the bars before them.
    const F4 r0 = Prices(b[0]), r1 = Prices(b[1]), r2 = Prices(b[2]), r3 = Prices(b[3]);
    const F4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5), t1 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const F4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5), t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    const F4 hi = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    const F4 lo = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    const F4 cl = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    const F4 ph = Before(qh_, hi), pl = Before(ql_, lo), pc = Before(qc_, cl);
    F4 tr = hi - lo;
    const F4 h = Abs4(hi - pc), l = Abs4(lo - pc);
    tr = h > tr ? h : tr;
    tr = l > tr ? l : tr;
    const F4 up = hi > ph ? hi - ph : F4{};
    const F4 down = lo < pl ? pl - lo : F4{};
    const I4 rise = up >= down;
    F4 u = rise ? up : F4{};
    F4 d = rise ? F4{} : down;
    const int at = next_;
    if (at >= n_) {
      tr /= fn_;
      u /= fn_;
      d /= fn_;
    } else if (at + 3 >= n_) {
      const I4 late = I4{0, 1, 2, 3} + at >= n_;
      tr = late ? tr / fn_ : tr;
      u = late ? u / fn_ : u;
      d = late ? d / fn_ : d;
    }
    Store4(trc_ + at, tr);
    Store4(upc_ + at, u);
    Store4(dnc_ + at, d);
    qh_ = hi;
    ql_ = lo;
    qc_ = cl;
    next_ += 4;
  }

 private:
  void Put(int k, const store::BarRec& b, const store::BarRec& q) {
    const DmiTerms t = BarDmiTerms(b, q);
    const int at = k - from_;
    trc_[at] = at >= n_ ? t.Tr / fn_ : t.Tr;
    upc_[at] = at >= n_ ? t.Up / fn_ : t.Up;
    dnc_[at] = at >= n_ ? t.Down / fn_ : t.Down;
  }

  const store::BarRec* bars_;
  int from_, n_;
  float fn_;
  float* trc_;
  float* upc_;
  float* dnc_;
  int total_ = 0, next_ = 0, end_ = 0;
  F4 qh_{}, ql_{}, qc_{};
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
    // Each bar's TR, DM+ and DM- once, past the first N bars already
    // divided by N: here those the bar-by-bar start and the smoothing's lead
    // read, the others in the gaps of the ADX chain below.
    const std::size_t size = static_cast<std::size_t>(total);
    float* __restrict const trc = ScratchColumn(0, size);
    float* __restrict const upc = ScratchColumn(1, size);
    float* __restrict const dnc = ScratchColumn(2, size);
    DmiTermColumns terms(bars, start, ctx.LastBar, n, trc, upc, dnc);
    // The first 2N bars (the sums of the first N, then DX summed over the
    // next N), and any up to position 6, go bar by bar.
    const int off = start - ctx.FirstBar + 1;  // bar j is at position j + off from position 1 on
    const int warm = std::min(std::max(2 * n, 7 - off), total);
    while (terms.Filled() < std::min(total, warm + kDmiLead + 4)) terms.Next();

    float trs = 0, dmps = 0, dmms = 0, pdi = 0, mdi = 0, adx = 0;
    const float fn1 = fn - 1;
    // ADX's divide by N as a multiply: its chain then waits for no divider.
    const WholeDivisor byN(n);
    for (int j = 0, count = 1; j < warm; ++j, ++count) {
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
        adx = byN.Of(adx * fn1 + dx);
        l3[p] = adx;
      }
      if (p > 6) l4[p] = (adx + l4[p - 6]) / 2;
    }

    // The rest in stages over the same bars: the terms a step ahead of the
    // smoothed sums (kept in place of the terms), which run kDmiLead bars
    // ahead of PDI, MDI and DX, four bars at a time; those four bars' DX a
    // step ahead of ADX and ADXR, which go bar by bar.  Only ADX's own chain
    // has to wait for the bar before, so the other stages fill its gaps; and
    // since DX is ready a step early, the chain never waits for the divides
    // DX takes.  Every value is worked out as in the bar-by-bar form above.
    if (total > warm) {
      const auto smooth = [&](int j) {
        trs = trs * s + trc[j];
        dmps = dmps * s + upc[j];
        dmms = dmms * s + dnc[j];
        trc[j] = trs;
        upc[j] = dmps;
        dnc[j] = dmms;
      };
      // PDI and MDI of the four bars from j stored, their DX returned.
      const auto ratios = [&](int j) {
        const int q = j + off;
        const F4 tr = Load4(trc + j);
        F4 pd = Load4(upc + j) / tr * 100.0f;
        F4 md = Load4(dnc + j) / tr * 100.0f;
        I4 none = tr == 0;
        none |= __builtin_shufflevector(none, none, 2, 3, 0, 1);
        none |= __builtin_shufflevector(none, none, 1, 0, 3, 2);
        if (none[0] != 0) {
          // A smoothed TR of 0 keeps the bar before's PDI and MDI.
          float a = l1[q - 1], b = l2[q - 1];
          for (int k = 0; k < 4; ++k) {
            if (tr[k] != 0) {
              a = pd[k];
              b = md[k];
            }
            pd[k] = a;
            md[k] = b;
          }
        }
        Store4(l1 + q, pd);
        Store4(l2 + q, md);
        const F4 sum = pd + md;
        return sum != 0 ? Abs4(pd - md) / sum * 100.0f : F4{};
      };
      const auto adxr = [&](int q, float dx) {
        adx = byN.Of(adx * fn1 + dx);
        l3[q] = adx;
        l4[q] = (adx + l4[q - 6]) / 2;
      };
      int ahead = warm;
      for (const int e = std::min(warm + kDmiLead, total); ahead < e; ++ahead) smooth(ahead);
      int j = warm;
      F4 dx = j + 4 <= total ? ratios(j) : F4{};
      for (; j + 4 <= total; j += 4) {
        if (terms.Filled() < total) terms.Next();
        if (ahead + 4 <= total) {
          smooth(ahead);
          smooth(ahead + 1);
          smooth(ahead + 2);
          smooth(ahead + 3);
          ahead += 4;
        } else {
          for (; ahead < total; ++ahead) smooth(ahead);
        }
        const F4 now = dx;
        if (j + 8 <= total) dx = ratios(j + 4);
        const int q = j + off;
        adxr(q, now[0]);
        adxr(q + 1, now[1]);
        adxr(q + 2, now[2]);
        adxr(q + 3, now[3]);
      }
      for (; j < total; ++j) {
        const int q = j + off;
        if (trc[j] != 0) {
          l1[q] = upc[j] / trc[j] * 100.0f;
          l2[q] = dnc[j] / trc[j] * 100.0f;
        } else {
          l1[q] = l1[q - 1];
          l2[q] = l2[q - 1];
        }
        const float sum = l1[q] + l2[q];
        adxr(q, sum != 0 ? std::fabs(l1[q] - l2[q]) / sum * 100.0f : 0.0f);
      }
      p = total - 1 + off;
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
