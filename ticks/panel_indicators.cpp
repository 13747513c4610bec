#include "ticks/panel_indicators.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "indicators/scale_labels.h"
#include "platform/rounding.h"
#include "store/quote_rec.h"

namespace velmo::ticks {

namespace {

constexpr int kYzqdId = 35;
constexpr int kYydsId = 36;

// Finds the record of each bar date, visited in range order.  For records in
// date order and bars in date order it walks both at once; otherwise each
// date is searched from `from` (the record of the previous match when
// `fromPrevious`, else record 1), the first match counting.  Both give the
// same record for well-ordered data.
class DayMatcher {
 public:
  DayMatcher(const PakTable& pak, bool fromPrevious) : pak_(pak), fromPrevious_(fromPrevious) {
    for (int n = 2; n <= pak_.PakCount && ordered_; ++n) ordered_ = pak_.Entry(n - 1).Date <= pak_.Entry(n).Date;
  }
  // The record number of `date`, 0 when none.
  int Find(std::int32_t date) {
    if (ordered_ && date < lastDate_) ordered_ = false;
    lastDate_ = date;
    int found = 0;
    if (ordered_) {
      while (walk_ <= pak_.PakCount && pak_.Entry(walk_).Date < date) ++walk_;
      if (walk_ <= pak_.PakCount && pak_.Entry(walk_).Date == date) found = walk_;
    } else {
      for (int n = fromPrevious_ ? previous_ : 1; n <= pak_.PakCount; ++n)
        if (pak_.Entry(n).Date == date) {
          found = n;
          break;
        }
    }
    if (found > 0) previous_ = found;
    return found;
  }

 private:
  const PakTable& pak_;
  bool fromPrevious_;
  bool ordered_ = true;
  std::int32_t lastDate_ = std::numeric_limits<std::int32_t>::min();
  int walk_ = 1;
  int previous_ = 1;
};

int windowLength(const indicators::CalcContext& ctx, int id, int fallback) {
  const int n = ctx.Params.Get(id, 1);
  return n < 1 ? fallback : n;
}

// Draws one line of `values` (positions 1..c), `sign` x value on the scale
// 0..m: y = T + (H - T)(1 - sign v / m), to whole pixels.
void drawLine(indicators::CalcContext& ctx, const float* values, int c, float m, int qbColor, float sign = 1.0f) {
  const float t = ctx.Geometry.PaneTitleHeight, h = ctx.H();
  indicators::Trace line(qbColor);
  for (int p = 1; p <= c; ++p) {
    const float y = t + (h - t) * (1.0f - sign * values[p] / m);
    if (!std::isfinite(y)) continue;
    line.To(ctx, ctx.X(p), static_cast<float>(RoundHalfEven(y)));
  }
}

// The common first steps: false when the pane is only cleared.
bool begin(indicators::CalcContext& ctx, PanelChart chart) {
  if (!chart.Applies()) {
    ctx.FailParameterCheck();
    return false;
  }
  ctx.Values->EnsurePositions(ctx.Positions());
  return true;
}

}  // namespace

bool PanelChart::Applies() const { return Period == 0 && !store::IsIndexMarket(Market); }

int PanelScore(int r, std::int32_t strength, std::int32_t volume) {
  if (r < 1) return 0;
  const bool strong = static_cast<double>(std::llabs(strength)) > 0.0618 * static_cast<double>(volume);
  const double d = r;
  double v;
  if (r <= 16) v = (strong ? 9.0 : 7.0) + 1.0 / d;
  else if (r <= 32) v = (strong ? 7.0 : 5.0) + 16.0 / d;
  else if (r <= 64) v = 5.0 + 32.0 / d;
  else if (r <= 96) v = 3.0 + 64.0 / d;
  else if (r <= 192) v = 1.0 + 96.0 / d;
  else v = 192.0 / d;
  return RoundHalfEven(v);
}

float PanelScaleFloor(float m) {
  if (m < 5.0f) return 5.0f;
  if (m < 10.0f) return 10.0f;
  if (m < 15.0f) return 15.0f;
  return m;
}

void DrawPanelStrength(indicators::CalcContext& ctx, const PakTable& pak, PanelChart chart) {
  if (!begin(ctx, chart)) return;
  const int n = windowLength(ctx, kYzqdId, 13);
  const int c = ctx.Positions();
  float* score = ctx.Row(1);
  float* longAvg = ctx.Row(2);
  float* shortAvg = ctx.Row(3);
  DayMatcher match(pak, true);
  int previousScore = 0;
  // Window sums of whole scores: exact, whatever the order of summing.
  std::int64_t longSum = 0, shortSum = 0;
  float m = 0.0f;
  for (int p = 1; p <= c; ++p) {
    const int found = match.Find(ctx.Bars.Bar(ctx.FirstBar + p - 1).Date);
    int line1 = 0;
    if (found > 0) {
      const store::PakRec& r = pak.Entry(found);
      const int s = r.StrengthPlace < 1 ? previousScore : PanelScore(r.StrengthPlace, r.Strength, r.Volume);
      previousScore = s;
      line1 = r.Strength >= 0 ? s : -s;
    }
    score[p] = static_cast<float>(line1);
    (line1 >= 0 ? longSum : shortSum) += line1;
    const int w = std::min(p, n);
    if (p - w >= 1) {
      const int out = static_cast<int>(score[p - w]);
      (out >= 0 ? longSum : shortSum) -= out;
    }
    longAvg[p] = static_cast<float>(longSum) / static_cast<float>(w);
    shortAvg[p] = static_cast<float>(shortSum) / static_cast<float>(w);
    m = std::max({m, longAvg[p], -shortAvg[p]});
  }
  m = PanelScaleFloor(m);
  if (!ctx.DrawMode()) return;
  indicators::DrawScaleMinMax(m, 0.0f, *ctx.Pane, ctx.Labels);
  drawLine(ctx, longAvg, c, m, 12, 1.0f);
  // The short average is 0 or below: its magnitude rises from the bottom too.
  drawLine(ctx, shortAvg, c, m, 10, -1.0f);
}

void DrawPanelBigTrades(indicators::CalcContext& ctx, const PakTable& pak, PanelChart chart) {
  if (!begin(ctx, chart)) return;
  const int n = windowLength(ctx, kYydsId, 5);
  const int c = ctx.Positions();
  float* count = ctx.Row(1);
  float* volume = ctx.Row(2);
  float* countSum = ctx.Row(3);
  float* volumeSum = ctx.Row(4);
  DayMatcher match(pak, false);
  // Sums of whole values held exactly in double; the day leaving the window
  // is taken back from its own line.
  double cs = 0, vs = 0;
  float mc = 0.0f, mv = 0.0f;
  for (int p = 1; p <= c; ++p) {
    const store::PakRec& r = pak.Entry(match.Find(ctx.Bars.Bar(ctx.FirstBar + p - 1).Date));
    count[p] = static_cast<float>(r.BigTradeCount);
    volume[p] = static_cast<float>(r.BigTradeVol);
    cs += count[p];
    vs += volume[p];
    const int w = std::min(p, n);
    if (p - w >= 1) {
      cs -= count[p - w];
      vs -= volume[p - w];
    }
    countSum[p] = static_cast<float>(cs);
    volumeSum[p] = static_cast<float>(vs);
    mc = std::max(mc, countSum[p]);
    mv = std::max(mv, volumeSum[p]);
  }
  if (!(mc > 0.0f)) mc = 1.0f;
  if (!(mv > 0.0f)) mv = 1.0f;
  if (!ctx.DrawMode()) return;
  indicators::DrawScaleMinMax(mc, 0.0f, *ctx.Pane, ctx.Labels);
  drawLine(ctx, countSum, c, mc, 12);
  drawLine(ctx, volumeSum, c, mv, 14);
}

}  // namespace velmo::ticks
