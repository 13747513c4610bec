/*
 * Decides whether one security meets an indicator, volume or turning-point condition and returns a
 * plain yes or no. The indicator tests share one path: refuse bad parameters, build a Pane over
 * the bar window, run a calculator taken from Calcs, then pass readers of the resulting lines to
 * the level and cross searches. Calculators write into the context's own Values, so one test's
 * lines must be judged before the next test on that context runs. The volume and OBV tests skip
 * the Pane and read the bars directly.
 */
#include "selection/sel_indicator_tests.h"

#include <algorithm>
#include <cstdint>

#include "indicators/calc_averages.h"
#include "indicators/calc_boll.h"
#include "indicators/calc_dmi.h"
#include "indicators/calc_energy.h"
#include "indicators/calc_kd.h"
#include "indicators/calc_macd.h"
#include "indicators/calc_momentum.h"
#include "indicators/calc_percent.h"
#include "indicators/calc_range_lines.h"
#include "indicators/calc_rsi.h"
#include "indicators/calc_sar.h"
#include "indicators/calc_zljc.h"
#include "platform/rounding.h"
#include "selection/sel_cross.h"
#include "store/quote_rec.h"

namespace velmo::selection {

namespace {

using indicators::CalcContext;

constexpr int kLineColor = 10;  // the colour the one-line calculators are given; nothing is drawn

// A null Calcs in the context selects the real table. A table that is supplied replaces it whole,
// so it needs an entry for each calculator the tested condition calls.
const SelCalculators& Calcs(const SelContext& c) { return c.Calcs ? *c.Calcs : RealSelCalculators(); }

// One calculation over the window first..LastBar of the condition's bars.
struct Pane {
  // Borrowed, not owned: the context must outlive the Pane, and two Panes on one context share its
  // rule record and values.
  SelContext& C;
  CalcContext Ctx;
  int N;  // the judged position

  // Members initialise in declaration order, so Ctx has to stay declared before N, which is
  // computed from it.
  Pane(SelContext& c, int first) : C(c), Ctx(Make(c, first)), N(Ctx.Positions()) {}

  // The window's first bar is a parameter rather than read from the context because SelTestCci may
  // start earlier than c.FirstBar. The end is c.LastBar in either case.
  static CalcContext Make(SelContext& c, int first) {
    const SelBars v = c.View();
    const indicators::BarSeries s{v.Bars, v.BarCount};
    CalcContext ctx = indicators::RuleContext(s, first, c.LastBar, c.Rule, c.Values, c.Canvas);
    ctx.Security.Index = store::IsIndexMarket(c.Market);
    return ctx;
  }

  // The periods of the rule record (the rest 0).
  void Periods(int p1, int p2 = 0, int p3 = 0) {
    // Rewrites all four parameters, so no period of an earlier condition survives in the reused
    // rule record.
    C.Rule.Params = {static_cast<std::int16_t>(p1), static_cast<std::int16_t>(p2), static_cast<std::int16_t>(p3), 0};
  }
  bool Usable(int period, int least) const { return Ctx.UsablePeriod(period, least); }
  float Line(int line, int p) const { return C.Values.Get(line, 0, p); }
  // Positions count from 1 at the window's first bar: with FirstBar 41, position 3 is bar 43.
  float Close(int p) const { return Ctx.Bars.Bar(Ctx.FirstBar + p - 1).Close; }
  // The reader holds a pointer to this Pane and fetches values only when called. It must not
  // outlive the Pane, and the calculator must have run before the first read.
  auto LineOf(int line) const {
    return [this, line](int p) { return Line(line, p); };
  }
  auto Closes() const {
    return [this](int p) { return Close(p); };
  }
};

// The level rule over the P4 bars before the last (types 8, 10, 51): the
// first option keeps at or below the level, any other at or above.
template <typename X>
bool LevelBefore(const Pane& w, int P4, int P5, std::uint8_t O1, X&& x) {
  return SelLevelWithin(w.N, P4, O1 == 1 ? SelRel::Le : SelRel::Ge, static_cast<float>(P5), 2, x);
}

// A line crossing a constant level, or another line.
bool CrossLevel(const Pane& w, int P4, float level, const SelCrossRule& r, int line = 1) {
  return SelCrossWithin(w.N, P4, r, w.LineOf(line), [level](int) { return level; });
}
bool CrossLines(const Pane& w, int P4, const SelCrossRule& r, int a = 1, int b = 2) {
  return SelCrossWithin(w.N, P4, r, w.LineOf(a), w.LineOf(b));
}
// The judged position m is separate from N so that SelTestExpma can judge a bar before the last.
bool CloseCrossLine(const Pane& w, int m, int P4, const SelCrossRule& r, int line) {
  return SelCrossWithin(m, P4, r, w.Closes(), w.LineOf(line));
}
// A turn of a value: the value at k against the value at k - 1.
template <typename V>
bool Turn(int m, int P4, const SelCrossRule& r, V&& v) {
  // Each comparison also reads the position before k, so the search reaches one position further
  // back than P4 suggests. For values 5, 4, 6 the last comparison is 6 against 4 and the one
  // before is 4 against 5: the direction has flipped from falling to rising.
  return SelCrossWithin(m, P4, r, v, [&v](int k) { return v(k - 1); });
}

// The one-period calculators of the rule record's first parameter with
// their least period.
bool OnePeriod(SelCalculators::Calc calc, int p1, int least, Pane& w) {
  // The period is checked before the calculation, so a refusal returns false with the lines
  // unread. The rule record has already been overwritten by then.
  w.Periods(p1);
  if (!w.Usable(p1, least)) return false;
  calc(w.Ctx);
  return w.N >= 1;
}

// KD accepts a period of 1, while the other callers of OnePeriod ask for at least 2.
bool KdLine(SelContext& c, int P1, Pane& w) { return OnePeriod(Calcs(c).KDJ, P1, 1, w); }
// RSI and NPR: the period is the caller's, one line per call.
bool OneLine(SelCalculators::LineCalc calc, int period, int line, Pane& w) {
  // The period travels as an argument, so the rule record is not written. The line number picks
  // the slot, which lets OneLineCross hold two periods side by side.
  if (!w.Usable(period, 1)) return false;
  calc(w.Ctx, period, kLineColor, line);
  return w.N >= 1;
}
bool RsiLine(SelContext& c, int period, int line, Pane& w) { return OneLine(Calcs(c).RSI, period, line, w); }

// A line of RSI or NPR kept at or beyond a level over the P4 bars before the
// last, and two such lines crossing.
bool OneLineLevel(SelContext& c, SelCalculators::LineCalc calc, int P4, int P1, int P5, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  return OneLine(calc, P1, 1, w) && LevelBefore(w, P4, P5, O1, w.LineOf(1));
}
bool OneLineCross(SelContext& c, SelCalculators::LineCalc calc, int P4, int P1, int P2, std::uint8_t O1) {
  if (P1 <= 0 || P2 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  // The order of the operands matters: both lines have to be computed before CrossLines reads
  // them, and a refused period stops the chain.
  return OneLine(calc, P1, 1, w) && OneLine(calc, P2, 2, w) && CrossLines(w, P4, SelCrossRule::Upwards(O1));
}
bool MacdLines(SelContext& c, int P1, int P2, int P3, Pane& w) {
  w.Periods(P1, P2, P3);
  // The callers check P1 themselves but not P2 or P3, so zero and negative values of those two are
  // stopped here.
  if (P1 < 2 || P2 < 2 || P3 < 1) return false;  // the calculator's own refusal
  Calcs(c).MACD(w.Ctx);
  return w.N >= 1;
}

float BollWidth(const Pane& w, int p) { return w.Line(3, p) - w.Line(1, p); }

// The level tests of the energy and momentum family (types 127, 129-131, 134).
bool LevelCross(SelContext& c, SelCalculators::Calc calc, int P4, int P1, float level, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  if (!OnePeriod(calc, P1, 2, w)) return false;
  return CrossLevel(w, P4, level, SelCrossRule::Upwards(O1));
}

bool TwoPeriodCross(SelContext& c, SelCalculators::Calc calc, int P4, int P1, int P2, std::uint8_t O1) {
  if (P1 <= 0 || P2 <= 0 || c.LastBar < P4) return false;
  Pane w(c, c.FirstBar);
  w.Periods(P1, P2);
  // Both periods must be usable, since a single cleared line would otherwise be compared as zeros
  // against a real one.
  if (!w.Usable(P1, 2) || !w.Usable(P2, 2)) return false;
  calc(w.Ctx);
  return w.N >= 1 && CrossLines(w, P4, SelCrossRule::Upwards(O1));
}

// The ratios' factor for bar b: 240 / the minutes traded for today's bar, 1
// otherwise; 0 when today has no minute yet.
float DayFactor(const SelContext& c, const SelBars& b, int bar) {
  // Projects a part-day volume to a full day: after 60 minutes the factor is 240 / 60 = 4. The 0
  // returned before the first minute makes the ratio 0, which RatioVerdict refuses.
  if (b.Bar(bar).Date != c.DataDate) return 1.0f;
  if (c.ElapsedMinutes <= 0) return 0.0f;
  return 240.0f / static_cast<float>(c.ElapsedMinutes);
}

bool RatioVerdict(float ratio, int P5, std::uint8_t O1) {
  // A ratio of zero fails for both options, so a bar without volume does not pass as "below". NaN
  // gets through the first comparison and is caught by isfinite.
  if (!(ratio != 0.0f) || !std::isfinite(ratio)) return false;
  // P5 is a percentage: 150 means a ratio of 1.5. Both comparisons are strict, so a ratio exactly
  // at the threshold fails either way.
  const float t = static_cast<float>(P5) / 100.0f;
  return O1 == 1 ? ratio > t : ratio < t;
}

bool VolExtreme(const SelContext& c, int P2, int P4, bool low) {
  const SelBars b = c.View();
  const int n = b.LastBar;
  // Guarantees that the oldest bar read, n - P2 - P4, is at least 1. With n = 10, P2 = 2 and P4 =
  // 3, bar 8 is compared with bars 5 to 7.
  if (P4 < 2 || P2 < 0 || n < P2 + P4 + 1) return false;
  const int bar = n - P2;
  const std::int32_t v = b.Bar(bar).Volume;
  // A bar without trades does not count as a volume low.
  if (low && v == 0) return false;
  for (int j = bar - P4; j < bar; ++j) {
    const std::int32_t o = b.Bar(j).Volume;
    // Only a strictly better earlier bar defeats the test, so equalling the earlier extreme still
    // passes.
    if (low ? o < v : o > v) return false;
  }
  return true;
}

// The turning points (types 57-59): every position read, down to n - P4 - 1,
// lies in the window.
template <typename Compute>
bool TurnTest(SelContext& c, int P1, int P4, std::uint8_t O1, Compute&& compute) {
  // LastBar counts the whole series while N counts only the window, which may start later, so each
  // needs its own check. With N = 10 and P4 = 2 the oldest position read is 7.
  if (P1 <= 0 || P4 <= 0 || c.LastBar < P1 + P4 + 1) return false;
  Pane w(c, c.FirstBar);
  if (w.N - P4 - 1 < 1) return false;
  if (!compute(w)) return false;
  return Turn(w.N, P4, SelCrossRule::Upwards(O1, 1), w.LineOf(1));
}

}  // namespace

const SelCalculators& RealSelCalculators() {
  namespace ind = indicators;
  // The entries are matched to the members of SelCalculators by position. Apart from the last two
  // they all have the same type, so swapping two of them still compiles and silently runs the
  // wrong indicator.
  static const SelCalculators kReal{ind::CalcKDJ,  ind::CalcWILL, ind::CalcMACD,  ind::CalcSAR,  ind::CalcBOLL,
                                    ind::CalcBIAS, ind::CalcCCI,  ind::CalcDMI,   ind::CalcPSY,  ind::CalcCR,
                                    ind::CalcVR,   ind::CalcOSC,  ind::CalcEXPMA, ind::CalcWVAD, ind::CalcDMA,
                                    ind::CalcZLJC, ind::CalcHMOL, ind::CalcRSI,   ind::CalcNPR};
  return kReal;
}

// P[3] holds P4, as the array counts from 0. A second call finds 1 and returns false, so repeating
// it is harmless.
bool NormaliseSelP4(store::CondRec& cond) {
  if ((cond.Type == 124 || cond.Type == 125 || cond.Type == 126) && cond.P[3] == 0) {
    cond.P[3] = 1;
    return true;
  }
  return false;
}

int NormaliseChosenP4(ChosenList& chosen) {
  int changed = 0;
  // The stored count is limited to the array's size, so a negative or oversized count cannot index
  // outside it.
  const int count = std::clamp(chosen.ChosenCount, 0, static_cast<int>(chosen.ChosenConds.size()));
  for (int i = 0; i < count; ++i) changed += NormaliseSelP4(chosen.ChosenConds[static_cast<std::size_t>(i)]) ? 1 : 0;
  return changed;
}

// --- KD, RSI, Williams %R, MACD, SAR, BOLL, BIAS, CCI, DMI ---

bool SelTestKdLevel(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  return KdLine(c, P1, w) && LevelBefore(w, P4, P5, O1, w.LineOf(1));
}

bool SelTestKdCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2) {
  (void)P2;  // passed, not used
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  return KdLine(c, P1, w) && CrossLines(w, P4, SelCrossRule{SelRel::Ge, SelRel::Lt, 1});
}

bool SelTestRsiLevel(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1) {
  return OneLineLevel(c, Calcs(c).RSI, P4, P1, P5, O1);
}

bool SelTestRsiCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1) {
  return OneLineCross(c, Calcs(c).RSI, P4, P1, P2, O1);
}

bool SelTestWrLevel(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  if (!OnePeriod(Calcs(c).WILL, P1, 2, w)) return false;
  // %R falls as the close nears the high: the first option is the fall to
  // the level.
  const SelCrossRule r = O1 == 1 ? SelCrossRule{SelRel::Le, SelRel::Gt} : SelCrossRule{SelRel::Ge, SelRel::Lt};
  // With O1 = 1 and P5 = 20, a %R of 20 now after 35 earlier qualifies, because the rule asks for
  // at or below now and above before.
  return CrossLevel(w, P4, static_cast<float>(P5), r);
}

bool SelTestWrCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1) {
  if (P1 <= 0 || P2 <= 0) return false;
  // Zero is read as one bar for this call only; the condition itself is not changed.
  const int bars = P4 == 0 ? 1 : P4;
  Pane w(c, c.FirstBar);
  w.Periods(P1, P2);
  // A second period the calculator does not take leaves line 2 cleared.
  if (!w.Usable(P1, 2) || !w.Usable(P2, 2)) return false;
  Calcs(c).WILL(w.Ctx);
  if (w.N < 1) return false;
  // Both sides are strict, unlike the KD cross: lines that are equal at the judged bar have not
  // crossed yet.
  const SelCrossRule r = O1 == 1 ? SelCrossRule{SelRel::Lt, SelRel::Gt} : SelCrossRule{SelRel::Gt, SelRel::Lt};
  return CrossLines(w, bars, r);
}

bool SelTestMacd(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::int16_t P3, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  return MacdLines(c, P1, P2, P3, w) && CrossLevel(w, P4, 0.0f, SelCrossRule::Upwards(O1), 3);
}

bool SelTestMacdBarTurn(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::int16_t P3,
                        std::uint8_t O1) {
  if (P1 <= 0 || c.LastBar < P4 + P2) return false;
  const int bars = P4 == 0 ? 1 : P4;
  Pane w(c, c.FirstBar);
  return MacdLines(c, P1, P2, P3, w) && Turn(w.N, bars, SelCrossRule::Upwards(O1), w.LineOf(3));
}

bool SelTestSar(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  w.Periods(P1, P2);
  Calcs(c).SAR(w.Ctx);
  return w.N >= 1 && CloseCrossLine(w, w.N, P4, SelCrossRule::Upwards(O1), 1);
}

bool SelTestBollMid(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  return OnePeriod(Calcs(c).BOLL, P1, 2, w) && CloseCrossLine(w, w.N, P4, SelCrossRule::Upwards(O1), 2);
}

bool SelTestBollLower(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  return OnePeriod(Calcs(c).BOLL, P1, 2, w) && CloseCrossLine(w, w.N, P4, SelCrossRule::Upwards(O1), 1);
}

bool SelTestBollWidth(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0) return false;
  const int bars = P4 == 0 ? 1 : P4;
  Pane w(c, c.FirstBar);
  if (!OnePeriod(Calcs(c).BOLL, P1, 2, w)) return false;
  return Turn(w.N, bars, SelCrossRule::Upwards(O1), [&w](int p) { return BollWidth(w, p); });
}

bool SelTestBias(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0) return false;
  Pane w(c, c.FirstBar);
  if (!OnePeriod(Calcs(c).BIAS, P1, 2, w)) return false;
  // P4 is the level here, not a number of bars, so zero and negative values are valid and are not
  // refused above.
  const float v = w.Line(1, w.N), level = static_cast<float>(P4);
  return O1 == 1 ? v > level : v < level;
}

bool SelTestCci(SelContext& c, std::int16_t P2, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0) return false;
  int first = c.FirstBar;
  // With LastBar 100, P1 14, P2 5 and FirstBar 80, only 15 bars precede the judged one, fewer than
  // 28, so the window starts at 100 - 42 - 5 = 53. N is then 48 and position 43 is judged, which
  // is bar 95.
  if (c.LastBar - P2 - first < 2 * P1) first = std::max(c.LastBar - 3 * P1 - P2, 1);
  Pane w(c, first);
  if (!OnePeriod(Calcs(c).CCI, P1, 2, w)) return false;
  const int judged = w.N - P2;
  if (judged < 1 || judged > w.N) return false;  // before bar 1, or after the last
  const float v = w.Line(1, judged), level = static_cast<float>(P4);
  return O1 == 1 ? v > level : v < level;
}

bool SelTestDmiDi(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  return OnePeriod(Calcs(c).DMI, P1, 2, w) && CrossLines(w, P4, SelCrossRule::Upwards(O1), 1, 2);
}

bool SelTestDmiAdx(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  return OnePeriod(Calcs(c).DMI, P1, 2, w) && CrossLines(w, P4, SelCrossRule::Upwards(O1), 3, 4);
}

// --- NPR, volume ratios, volume extremes, turns ---

bool SelTestNprLevel(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1) {
  return OneLineLevel(c, Calcs(c).NPR, P4, P1, P5, O1);
}

bool SelTestNprCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1) {
  return OneLineCross(c, Calcs(c).NPR, P4, P1, P2, O1);
}

bool SelTestVolRatio(SelContext& c, std::int16_t P2, std::int16_t P5, std::uint8_t O1) {
  const SelBars b = c.View();
  const int bar = b.LastBar - P2;
  // The tested bar needs one before it to divide by, so bar 1 cannot be judged.
  if (P2 < 0 || bar <= 1) return false;
  const std::int32_t before = b.Bar(bar - 1).Volume;
  if (before <= 0) return false;
  // For today's bar after 60 minutes, 500 traded against 1000 the bar before gives 4 x 500 / 1000
  // = 2.0, which exceeds a P5 of 150.
  const float f = DayFactor(c, b, bar);
  const float ratio =
      static_cast<float>(static_cast<double>(f) * static_cast<double>(b.Bar(bar).Volume) / static_cast<double>(before));
  return RatioVerdict(ratio, P5, O1);
}

bool SelTestVolRatioN(SelContext& c, std::int16_t P4, std::int16_t P2, std::int16_t P5, std::uint8_t O1) {
  const SelBars b = c.View();
  if (P4 <= 0 || P2 < 0 || b.LastBar < P2 + P4 + 1) return false;
  const int bar = b.LastBar - P2;
  std::int64_t sum = 0;  // wide: many large volumes stay exact
  for (int j = bar - P4; j < bar; ++j) sum += b.Bar(j).Volume;
  // The mean is rounded to a whole number, ties to even: 5 over two bars gives 2, not 2.5. A mean
  // of 0.5 becomes 0 and is refused on the next line.
  const double mean = RoundHalfEvenDouble(static_cast<double>(sum) / static_cast<double>(P4));
  if (!(mean > 0.0)) return false;
  const float f = DayFactor(c, b, bar);
  const float ratio = static_cast<float>(static_cast<double>(f) * static_cast<double>(b.Bar(bar).Volume) / mean);
  return RatioVerdict(ratio, P5, O1);
}

bool SelTestVolNewLow(SelContext& c, std::int16_t P2, std::int16_t P4) { return VolExtreme(c, P2, P4, true); }
bool SelTestVolNewHigh(SelContext& c, std::int16_t P2, std::int16_t P4) { return VolExtreme(c, P2, P4, false); }

bool SelTestKdTurn(SelContext& c, std::int16_t P1, std::int16_t P4, std::uint8_t O1) {
  // The calculation is passed as a callback so that TurnTest can refuse a short window before
  // anything is computed.
  return TurnTest(c, P1, P4, O1, [&c, P1](Pane& w) { return KdLine(c, P1, w); });
}

bool SelTestRsiTurn(SelContext& c, std::int16_t P1, std::int16_t P4, std::uint8_t O1) {
  return TurnTest(c, P1, P4, O1, [&c, P1](Pane& w) { return RsiLine(c, P1, 1, w); });
}

bool SelTestBiasTurn(SelContext& c, std::int16_t P1, std::int16_t P4, std::uint8_t O1) {
  return TurnTest(c, P1, P4, O1, [&c, P1](Pane& w) { return OnePeriod(Calcs(c).BIAS, P1, 2, w); });
}

// --- PSY, OBV, CR, VR, OSC, EXPMA, WVAD, DMA, main force, dark horse ---

bool SelTestPsy(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1) {
  return LevelCross(c, Calcs(c).PSY, P4, P1, static_cast<float>(P5), O1);
}
bool SelTestCr(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1) {
  return LevelCross(c, Calcs(c).CR, P4, P1, static_cast<float>(P5), O1);
}
bool SelTestVr(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1) {
  return LevelCross(c, Calcs(c).VR, P4, P1, static_cast<float>(P5), O1);
}
bool SelTestOsc(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1) {
  return LevelCross(c, Calcs(c).OSC, P4, P1, static_cast<float>(P5), O1);
}
bool SelTestWvad(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  // This condition has no level parameter; the line is tested for crossing zero.
  return LevelCross(c, Calcs(c).WVAD, P4, P1, 0.0f, O1);
}

bool SelTestObvHighLow(SelContext& c, std::int16_t P2, std::int16_t P4, std::uint8_t O1) {
  const SelBars b = c.View();
  // Keeps the first bar of the window, e - P4 + 1, at 1 or later.
  if (P2 < 0 || b.LastBar < P2 + P4) return false;
  const int e = b.LastBar - P2;
  const int length = P4 == 0 ? e : P4;  // 0: since listing, for this security alone
  float balance = 0.0f, high = 0.0f, low = 0.0f;
  for (int k = e - length + 1; k <= e; ++k) {
    // Bar 1 has no earlier close and leaves the balance at 0. A window starting later does compare
    // its first bar with the bar just before the window.
    if (k > 1) {
      const store::BarRec& bar = b.Bar(k);
      const float before = b.Bar(k - 1).Close;
      const double v = static_cast<double>(bar.Volume);
      if (bar.Close > before) balance = static_cast<float>(static_cast<double>(balance) + v);
      if (bar.Close < before) balance = static_cast<float>(static_cast<double>(balance) - v);
    }
    // The extremes start from the first balance rather than 0, because that bar may already have
    // moved it.
    if (k == e - length + 1) {
      high = low = balance;
    } else {
      high = std::max(high, balance);
      low = std::min(low, balance);
    }
  }
  // The judged bar is itself part of the extremes, so this asks whether it equals them. Closes 10,
  // 11, 10.5 with volumes 100, 200, 50 give balances 0, 200, 150: neither a high nor a low.
  return O1 == 1 ? balance >= high : balance <= low;
}

bool SelTestExpma(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1) {
  if (P1 <= 0 || P4 <= 0 || P5 < 0 || c.LastBar < P5 + P4) return false;
  Pane w(c, c.FirstBar);
  w.Periods(P1, P1);
  if (!w.Usable(P1, 2)) return false;
  Calcs(c).EXPMA(w.Ctx);
  // P5 is a shift back, not a level: with N = 50 and P5 = 3, position 47 is judged. The earlier
  // LastBar check covers the whole series, and m >= 1 covers the window.
  const int m = w.N - P5;
  return m >= 1 && CloseCrossLine(w, m, P4, SelCrossRule::Upwards(O1), 1);
}

bool SelTestExpmaCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1) {
  return TwoPeriodCross(c, Calcs(c).EXPMA, P4, P1, P2, O1);
}

bool SelTestDma(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1) {
  return TwoPeriodCross(c, Calcs(c).DMA, P4, P1, P2, O1);
}

bool SelTestMainFlow(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1) {
  if (P1 <= 0 || P2 <= 0 || c.LastBar < P4) return false;
  Pane w(c, c.FirstBar);
  w.Periods(P1, P2);
  // An average the calculator does not take stays cleared.
  if (!w.Usable(P1, 2) || !w.Usable(P2, 2)) return false;
  Calcs(c).ZLJC(w.Ctx);
  if (w.N < 1) return false;
  const SelCrossRule r = SelCrossRule::Upwards(O1);
  const int n = w.N;
  if (!Holds(r.Now, w.Line(1, n), w.Line(2, n)) || !Holds(r.Now, w.Line(1, n), w.Line(3, n))) return false;
  return SelAnyWithin(n, P4, r.Then, 2, w.LineOf(1), w.LineOf(2)) &&
         SelAnyWithin(n, P4, r.Then, 2, w.LineOf(1), w.LineOf(3));
}

bool SelTestDarkHorse(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1) {
  if (P4 <= 0) return false;
  Pane w(c, c.FirstBar);
  Calcs(c).HMOL(w.Ctx);
  return w.N >= 1 && CloseCrossLine(w, w.N, P4, SelCrossRule::Upwards(O1), P1 == 1 ? 1 : 2);
}

bool SelTestDarkHorse2(SelContext& c, std::int16_t P4, std::uint8_t O1) {
  if (c.LastBar < P4) return false;
  Pane w(c, c.FirstBar);
  Calcs(c).HMOL(w.Ctx);
  // Compares the two lines with each other; the close is not involved, unlike in SelTestDarkHorse.
  return w.N >= 1 && CrossLines(w, P4, SelCrossRule::Upwards(O1));
}

}  // namespace velmo::selection
