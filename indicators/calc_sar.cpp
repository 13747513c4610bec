#include "indicators/calc_sar.h"

#include "indicators/calc_columns.h"
#include "indicators/calc_windows.h"

namespace velmo::indicators {

namespace {

constexpr float kStep = 0.02f;

template <bool kDraw>
void Sar(CalcContext& ctx, float af0, float afMax) {
  const BarSeries& bars = ctx.Bars;
  float* const row = ctx.Row(1);
  const int first = ctx.FirstBar;
  const store::BarRec& b0 = bars.Bar(first);
  float prevClose = first >= 2 ? bars.Bar(first - 1).Close : b0.Close;
  bool up = !(b0.Close < prevClose);
  float sar = up ? b0.Low : b0.High;
  float af = af0;
  auto draw = [&](int p, const store::BarRec& b) {
    if (DamagedBar(b)) return;
    const float x = ctx.X(p);
    const float y = ctx.YPrice(sar);
    if (Finite(x) && Finite(y)) ctx.Pane->Circle(x, y, 1, QBColor(up ? 13 : 10));
    if (ctx.PricePane) return;
    ctx.DrawSegment(x, ctx.YPrice(b.High), x, ctx.YPrice(b.Low), b.Close < b.Open ? 10 : 12);
    if (p >= 2) ctx.DrawPoint(x + 1, ctx.YPrice(b.Close), 15);
  };
  if constexpr (kDraw) draw(1, b0);
  row[1] = sar;
  prevClose = b0.Close;
  const store::BarRec* prev = &b0;
  // Within a trend only a turn is a branch (rare, so foreseen); whether the
  // bar reaches a new extreme, and the clamp to its range, are chosen
  // without one: on real prices they cannot be foreseen.
  // (A plain choice: the compiler makes it a mask of the comparison, which
  // keeps the step's chain short.)
  const auto stepped = [&](bool further) {
    float next = af + kStep;
    if (next > afMax) next = afMax;
    return further ? next : af;
  };
  for (int i = first + 1, p = 2; i <= ctx.LastBar; ++i, ++p) {
    const store::BarRec& b = bars.Bar(i);
    const bool fell = b.Close < prevClose;
    if (up) {
      if (fell & (b.Low < sar)) {
        up = false;
        af = kStep;
        sar = prev->High + (b.Low - prev->High) * kStep;
      } else {
        af = stepped(b.High > prev->High);
        sar = sar + (b.High - sar) * af;
        sar = sar > b.Low ? b.Low : sar;
      }
    } else {
      if (!fell & (b.High > sar)) {
        up = true;
        af = kStep;
        sar = prev->Low + (b.High - prev->Low) * kStep;
      } else {
        af = stepped(b.Low < prev->Low);
        sar = sar + (b.Low - sar) * af;
        sar = sar < b.High ? b.High : sar;
      }
    }
    if constexpr (kDraw) draw(p, b);
    row[p] = sar;
    prevClose = b.Close;
    prev = &b;
  }
}

}  // namespace

void CalcSAR(CalcContext& ctx) {
  const int p1 = ctx.Params.Get(kSarId, 1), p2 = ctx.Params.Get(kSarId, 2);
  ClearLines(ctx);
  if (ctx.Positions() == 0) return;
  float af0 = static_cast<float>(p1) / 100.0f;
  if (!(af0 > 0)) af0 = kStep;
  float afMax = static_cast<float>(p2) / 100.0f;
  if (!(afMax > af0)) afMax = 10 * af0;
  if (ctx.DrawMode()) {
    Sar<true>(ctx, af0, afMax);
  } else {
    Sar<false>(ctx, af0, afMax);
  }
}

}  // namespace velmo::indicators
