/*
 * Draws two forms of the bars on the price scale: bodies whose width follows the volume, and
 * blocks that change colour when the close turns back past the two closes before it. Both entry
 * points clear the lines first and produce only a picture, no line values. Damaged bars are not
 * drawn but still take up their column.
 */
#include "indicators/calc_chart_forms.h"

#include "indicators/calc_windows.h"

namespace velmo::indicators {

namespace {

// A box between two corners, skipped when a corner is not finite.
void Box(CalcContext& ctx, float x1, float y1, float x2, float y2, int qbColor, bool filled) {
  if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) return;
  ctx.Pane->Line(x1, y1, x2, y2, QBColor(qbColor), filled ? LineKind::FilledBox : LineKind::Box);
}

// A tower block from price a to price b at x.
void Block(CalcContext& ctx, float x, float a, float b, bool red) {
  const float w = ctx.Geometry.BodyHalfWidth;
  Box(ctx, x - w, ctx.YPrice(a), x + w, ctx.YPrice(b), red ? 12 : 10, !red);
}

}  // namespace

void CalcZIPK(CalcContext& ctx) {
  ClearLines(ctx);
  const int n = ctx.Positions();
  // The cleared lines are all a rule reads; its surface draws nothing.
  if (n == 0 || !ctx.DrawMode()) return;
  const BarSeries& bars = ctx.Bars;
  float sum = 0;
  for (int i = ctx.FirstBar; i <= ctx.LastBar; ++i) sum += static_cast<float>(bars.Bar(i).Volume) / 100.0f;
  // A bar of average volume reaches two BodyHalfWidths to each side: for a mean of 1000, a = 1000
  // / 100 * 50 = 500 and w = 1000 / 500 = 2 of them.
  float a = sum / static_cast<float>(n) * 50.0f;
  if (a == 0) a = 1;
  for (int i = ctx.FirstBar, p = 1; i <= ctx.LastBar; ++i, ++p) {
    const store::BarRec& b = bars.Bar(i);
    if (DamagedBar(b)) continue;
    const float x = ctx.X(p);
    const float w = static_cast<float>(b.Volume) / a * ctx.Geometry.BodyHalfWidth;
    const int c = b.Close >= b.Open ? 12 : 10;
    ctx.DrawSegment(x, ctx.YPrice(b.High), x, ctx.YPrice(b.Low), c);
    Box(ctx, x - w, ctx.YPrice(b.Open), x + w, ctx.YPrice(b.Close), c, true);
  }
}

void CalcTOWER(CalcContext& ctx) {
  ClearLines(ctx);
  if (ctx.Positions() == 0 || !ctx.DrawMode()) return;  // as CalcZIPK
  const BarSeries& bars = ctx.Bars;
  const int first = ctx.FirstBar;
  const float c0 = bars.Bar(first).Close;
  const float base = first >= 2 ? bars.Bar(first - 1).Close : c0;
  bool rising = c0 >= base;
  if (first >= 2 && !DamagedBar(bars.Bar(first)) && !DamagedBar(bars.Bar(first - 1))) {
    Block(ctx, ctx.X(1), base, c0, rising);
  }
  float q = base, p = c0;
  for (int i = first + 1, k = 2; i <= ctx.LastBar; ++i, ++k) {
    const float c = bars.Bar(i).Close;
    // A damaged bar leaves p, q and the direction as they were, while k still advances.
    if (DamagedBar(bars.Bar(i))) continue;
    const float x = ctx.X(k);
    if (rising) {
      // p is the last close and q the one before. Rising with q = 10 and p = 12, a close of 11
      // stays red from 12 to 11; a close of 9 draws red from 12 back to 10, then 10 to 9 in the
      // falling colour, and flips the direction.
      if (c >= p || c > q) {
        Block(ctx, x, p, c, true);
      } else {
        Block(ctx, x, p, q, true);
        Block(ctx, x, q, c, false);
        rising = false;
      }
    } else {
      if (c < p || c < q) {
        Block(ctx, x, p, c, false);
      } else {
        Block(ctx, x, p, q, false);
        Block(ctx, x, q, c, true);
        rising = true;
      }
    }
    q = p;
    p = c;
  }
}

}  // namespace velmo::indicators
