#include "selection/sel_chip_tests.h"

#include <cmath>

#include "indicators/calc_context.h"
#include "indicators/calc_ydi.h"
#include "platform/rounding.h"
#include "selection/sel_cross.h"
#include "store/quote_rec.h"
#include "ticks/panel_indicators.h"

namespace velmo::selection {

namespace {

// A calculation over the data window into the context's pane 0, with P1 as
// the rule's first parameter; the rule record is put back afterwards.
template <typename Calc>
int Compute(SelContext& c, int p1, Calc calc) {
  const SelBars v = c.View();
  const store::IndRule saved = c.Rule;
  c.Rule.Params = {static_cast<std::int16_t>(p1), 0, 0, 0};
  const indicators::BarSeries s{v.Bars, v.BarCount};
  indicators::CalcContext ctx = indicators::RuleContext(s, c.FirstBar, c.LastBar, c.Rule, c.Values, c.Canvas);
  ctx.Security.Index = store::IsIndexMarket(c.Market);
  calc(ctx);
  c.Rule = saved;
  return ctx.Positions();
}

float Line(const SelContext& c, int line, int p) { return c.Values.Get(line, 0, p); }

// Lots of 100 shares added to a running total, to the nearest whole lot.
std::int64_t AddLots(std::int64_t total, std::int32_t volume) {
  return static_cast<std::int64_t>(RoundHalfEvenDouble(static_cast<double>(total) + volume / 100.0));
}

}  // namespace

bool SelTestMainProfit(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0 || c.LastBar < 1) return false;
  const int n = Compute(c, P1, [](indicators::CalcContext& ctx) { indicators::CalcYYCS(ctx); });
  if (n < 1) return false;
  return SelCrossWithin(
      n, P4, SelCrossRule::Upwards(O1, 1), [&](int p) { return Line(c, 1, p); }, [&](int p) { return Line(c, 2, p); });
}

bool SelTestMainStrength(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0 || c.LastBar < 1) return false;
  // The strength lines exist for day bars only: never judge another period
  // on lines left by an earlier calculation.
  if (c.Period != 0 || store::IsIndexMarket(c.Market)) return false;
  const int n = Compute(c, P1, [&](indicators::CalcContext& ctx) {
    ticks::DrawPanelStrength(ctx, c.Pak, ticks::PanelChart{0, c.Market});
  });
  if (n < 1) return false;
  return SelCrossWithin(
      n, P4, SelCrossRule::Upwards(O1, 1), [&](int p) { return Line(c, 2, p); },
      [&](int p) { return std::fabs(Line(c, 3, p)); });
}

void SelChipSpread(const SelBars& b, float floatShares, std::uint8_t market, SelChipDistribution& out) {
  out.Bins.fill(0);
  out.Start = 0;
  out.Peak = 0.0f;
  const int last = b.LastBar;
  if (last < 1 || last > b.BarCount) return;
  const double wanted = static_cast<double>(floatShares) * 100.0;  // lots

  // The walk back to the float: the start bar and the range of the bars in.
  float high = b.Bar(last).High, low = b.Bar(last).Low;
  std::int64_t lots = 0;
  int start = 1;
  for (int k = last; k >= 1; --k) {
    const store::BarRec& r = b.Bar(k);
    if (r.High > high) high = r.High;
    if (r.Low < low) low = r.Low;
    lots = AddLots(lots, r.Volume);
    if (wanted <= static_cast<double>(lots)) {
      start = k;
      break;
    }
  }
  float step = (high - low) / 210.0f;
  const float floor = market == store::MarketCode::kShB ? 0.001f : 0.01f;
  if (!(step >= floor)) step = floor;  // also a range that is not a number
  out.LowestLow = low;
  out.Step = step;
  out.Start = start;

  lots = 0;
  for (int k = last; k >= start; --k) {
    const store::BarRec& r = b.Bar(k);
    lots = AddLots(lots, r.Volume);
    float w = (r.High - r.Low) / step + 1.0f;
    if (!(w >= 1.0f)) w = 1.0f;
    // A bar's range never spans more bins than there are.
    const int steps = static_cast<int>(std::fmin(std::floor(w), static_cast<float>(kChipBins)));
    const std::int64_t share = static_cast<std::int64_t>(RoundHalfEvenDouble(r.Volume / static_cast<double>(w)));
    const float base = (r.Low - low) / step + 1.0f;
    for (int j = 1; j <= steps; ++j) {
      const double at = RoundHalfEvenDouble(static_cast<double>(base + static_cast<float>(j)));
      if (at >= 0.0 && at < kChipBins) out.Bins[static_cast<std::size_t>(at)] += share;
    }
    if (wanted <= static_cast<double>(lots)) break;
  }

  std::int64_t best = 0;
  for (int j = 1; j <= 210; ++j)
    if (out.Bins[static_cast<std::size_t>(j)] > best) {
      best = out.Bins[static_cast<std::size_t>(j)];
      out.Peak = low + step * static_cast<float>(j);
    }
}

bool SelTestChipPeak(SelContext& c, std::int16_t P4, std::uint8_t O1) {
  if (c.LastBar < 1) return false;
  if (!(c.SelFloatShares > 0.0f)) c.SelFloatShares = 8000.0f;
  SelChipDistribution chips;  // on the stack: nothing allocated
  SelChipSpread(c.View(), c.SelFloatShares, c.Market, chips);
  const float p = chips.Peak;
  const float t = p * (1.0f + static_cast<float>(P4) / 100.0f);
  const float close = c.View().Bar(c.LastBar).Close;
  return O1 == 1 ? close > t : close < t && close > p;
}

}  // namespace velmo::selection
