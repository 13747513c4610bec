/*
 * Turns one indicator rule into buy and sell arrows on the price pane. BuySellMarks runs the
 * rule's calculator into pane 0 of the shared line buffer, then TestMarks walks the positions and
 * applies the tests that the kind's table row supplies. DrawBuySellMarks hands each resulting mark
 * to DrawSignalMark, which places the glyph from the bar's high or low. Positions are 1-based
 * within the visible range, so position j is bar FirstBar + j - 1, and a FirstBar below 1 is
 * treated as 1 throughout. Each run overwrites pane 0, so the tests must follow the calculator
 * before anything else writes there.
 */
#include "indicators/buy_sell_marks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "indicators/catalogue.h"
#include "platform/null_canvas.h"

namespace velmo::indicators {

namespace {

constexpr const char* kBuyGlyph = "↑";
constexpr const char* kSellGlyph = "↓";
constexpr double kMarkFontSize = 10;

// What the tests read: lines 1..4 of pane 0, the closes, the levels, and the
// first position holding a computed value.
struct MarkInputs {
  // Indexed by line number, so slot 0 stays null and must not be read.
  const float* L[5] = {};
  BarSeries Bars;
  int FirstBar = 1;
  float Buy = 0, Sell = 0;
  int From = 1;

  float Line(int k, int j) const { return L[k][j]; }
  // With FirstBar 101, position 3 reads bar 103.
  float C(int j) const { return Bars.Bar(FirstBar + j - 1).Close; }
  // Positions j - back .. j all hold computed values.
  bool Has(int j, int back) const { return j - back >= From; }
  // Has comes first so that && stops before position j - 1 is read too early. Equality on either
  // side fails: if a goes 4, 5, 6 while b stays at 5, neither step counts as a crossing.
  bool CrossAbove(int a, int b, int j) const {
    return Has(j, 1) && Line(a, j - 1) < Line(b, j - 1) && Line(a, j) > Line(b, j);
  }
  bool CrossBelow(int a, int b, int j) const {
    return Has(j, 1) && Line(a, j - 1) > Line(b, j - 1) && Line(a, j) < Line(b, j);
  }
  bool Above(float level, int j) const { return Has(j, 1) && Line(1, j - 1) < level && Line(1, j) > level; }
  bool Below(float level, int j) const { return Has(j, 1) && Line(1, j - 1) > level && Line(1, j) < level; }
  float Width(int j) const { return Line(3, j) - Line(1, j); }
};

using Test = bool (*)(const MarkInputs&, int j);
// The first bar index whose tested lines hold a value, from the rule's
// parameters and FirstBar.
using FirstValue = int (*)(const store::IndRule&, int firstBar);

// Parameter numbers start at 1, so k = 1 reads Params[0]; k = 0 would index out of range.
int P(const store::IndRule& r, int k) { return r.Params[static_cast<std::size_t>(k - 1)]; }
// Larger than any position tested in practice, so Has fails everywhere; taking half of the maximum
// leaves headroom for adding small offsets without overflow.
constexpr int kNever = std::numeric_limits<int>::max() / 2;

struct MarkRow {
  int Kind = 0;
  Test Buy = nullptr;  // nullptr: the kind makes no mark
  // A kind with one sell test leaves the second slot null, and TestMarks skips it.
  std::array<Test, 2> Sells{};
  FirstValue First = nullptr;
  bool WritesBarBefore = false;  // position 0 holds the bar before FirstBar
};

// A kind missing here has no tests and yields no marks. Every row must supply Buy and First, since
// both are called without a null check. First returns a bar index, not a position: kind 0 with
// parameters 12 and 26 gives bar 27. Kinds 2 and 15 also depend on FirstBar; for kind 2 with
// period 14, FirstBar 1 gives bar 16 and FirstBar 100 gives bar 101.
const MarkRow kMarkRows[] = {
    {0, [](const MarkInputs& m, int j) { return m.Has(j, 1) && m.Line(3, j - 1) < 0 && m.Line(3, j) > 0; },
     {[](const MarkInputs& m, int j) { return m.Has(j, 1) && m.Line(3, j - 1) > 0 && m.Line(3, j) < 0; }},
     [](const store::IndRule& r, int) { return std::max(P(r, 1), P(r, 2)) + 1; }},
    {1, [](const MarkInputs& m, int j) { return m.CrossAbove(1, 2, j) && m.Line(1, j - 1) < m.Buy; },
     {[](const MarkInputs& m, int j) { return m.CrossBelow(1, 2, j) && m.Line(1, j - 1) > m.Sell; }},
     [](const store::IndRule& r, int) { return P(r, 1); }},
    {2, [](const MarkInputs& m, int j) { return m.Above(m.Buy, j); },
     {[](const MarkInputs& m, int j) { return m.Below(m.Sell, j); }},
     [](const store::IndRule& r, int first) { return std::max(first, P(r, 1) + 1) + 1; }},  // the seed bar stores nothing
    {3, [](const MarkInputs& m, int j) { return m.Above(m.Buy, j); },
     {[](const MarkInputs& m, int j) { return m.Below(m.Sell, j); }},
     [](const store::IndRule& r, int) { return P(r, 1) + 1; }},
    {5, [](const MarkInputs& m, int j) { return m.Has(j, 1) && m.Line(1, j - 1) < -m.Buy && m.Line(1, j) > m.Line(1, j - 1); },
     {[](const MarkInputs& m, int j) { return m.Has(j, 1) && m.Line(1, j - 1) > m.Sell && m.Line(1, j) < m.Line(1, j - 1); }},
     [](const store::IndRule& r, int) { return P(r, 1); }},
    // WILL's pane is upside down: falling through a level crosses it upwards.
    {6, [](const MarkInputs& m, int j) { return m.Below(m.Buy, j); },
     {[](const MarkInputs& m, int j) { return m.Above(m.Sell, j); }},
     [](const store::IndRule& r, int) { return P(r, 1); }},
    {8, [](const MarkInputs& m, int j) { return m.Above(m.Buy, j); },
     {[](const MarkInputs& m, int j) { return m.Below(m.Sell, j); }},
     [](const store::IndRule& r, int) { return P(r, 1) + 1; }, true},
    {9, [](const MarkInputs& m, int j) { return m.Above(m.Buy, j); },
     {[](const MarkInputs& m, int j) { return m.Below(m.Sell, j); }},
     [](const store::IndRule& r, int) { return P(r, 1) + 1; }},
    {10, [](const MarkInputs& m, int j) { return m.Above(m.Buy, j); },
     {[](const MarkInputs& m, int j) { return m.Below(m.Sell, j); }},
     [](const store::IndRule& r, int) { return 2 * P(r, 1) + 1; }},
    {14, [](const MarkInputs& m, int j) { return m.Above(m.Buy, j); },
     {[](const MarkInputs& m, int j) { return m.Has(j, 1) && m.Line(1, j - 1) > m.Sell && m.Line(1, j) < m.Line(1, j - 1); }},
     [](const store::IndRule& r, int) { return P(r, 1) + 1; }},
    {15, [](const MarkInputs& m, int j) { return m.CrossAbove(1, 2, j); },
     {[](const MarkInputs& m, int j) { return m.CrossBelow(1, 2, j); }},
     [](const store::IndRule& r, int first) { return std::max(first - 2 * P(r, 1), 1) + P(r, 1); }, true},
    {16,
     [](const MarkInputs& m, int j) {
       return j >= 3 && m.Has(j, 2) && m.C(j) > m.Line(1, j) * (1 + m.Buy / 100) &&
              (m.C(j - 1) < m.Line(1, j - 1) || m.C(j - 2) < m.Line(1, j - 2));
     },
     {[](const MarkInputs& m, int j) {
       return j >= 3 && m.Has(j, 2) && m.C(j) < m.Line(1, j) * (1 - m.Sell / 100) &&
              (m.C(j - 1) > m.Line(1, j - 1) || m.C(j - 2) > m.Line(1, j - 2));
     }},
     [](const store::IndRule&, int) { return 1; }},
    {18, [](const MarkInputs& m, int j) { return m.CrossAbove(1, 2, j); },
     {[](const MarkInputs& m, int j) { return m.CrossBelow(1, 2, j); }},
     [](const store::IndRule& r, int) { return P(r, 1) > 1 ? P(r, 1) + 1 : kNever; }},
    {20, [](const MarkInputs& m, int j) { return j >= 2 && m.Has(j, 1) && m.C(j) > m.Line(1, j) && m.C(j - 1) < m.Line(1, j - 1); },
     {[](const MarkInputs& m, int j) { return j >= 2 && m.Has(j, 1) && m.C(j) < m.Line(1, j) && m.C(j - 1) > m.Line(1, j - 1); }},
     [](const store::IndRule&, int) { return 1; }},
    {22, [](const MarkInputs& m, int j) { return m.Has(j, 1) && m.C(j - 1) < m.Line(2, j - 1) && m.C(j) > m.Line(2, j); },
     {[](const MarkInputs& m, int j) {
        return m.Has(j, 1) && m.C(j) > m.Line(3, j) && m.Line(2, j - 1) < m.C(j - 1) && m.C(j - 1) < m.Line(3, j - 1);
      },
      [](const MarkInputs& m, int j) {
        // Width grows strictly over four positions and then shrinks: 2, 3, 4, 5, 4 marks the last
        // one. It is independent of the first sell test, so one position can receive two sell
        // marks.
        return j >= 5 && m.Has(j, 4) && m.Width(j - 4) < m.Width(j - 3) && m.Width(j - 3) < m.Width(j - 2) &&
               m.Width(j - 2) < m.Width(j - 1) && m.Width(j) < m.Width(j - 1);
      }},
     [](const store::IndRule& r, int) { return P(r, 1) + 1; }},
    {23, [](const MarkInputs& m, int j) { return m.CrossAbove(1, 2, j); },
     {[](const MarkInputs& m, int j) { return m.CrossBelow(1, 2, j); }},
     [](const store::IndRule& r, int) { return std::max(P(r, 1), P(r, 2)) + 1; }},
};

const MarkRow* RowOf(int kind) {
  for (const MarkRow& r : kMarkRows) {
    if (r.Kind == kind) return &r;
  }
  return nullptr;
}

// The price pane's y of a price.
float PriceY(const ChartView& v, float price) {
  const PaneGeometry& g = v.Geometry;
  // A flat range would divide by zero, so its span counts as 1.
  const float span = g.RangeSpan != 0 ? g.RangeSpan : 1.0f;
  // RangeLow lands on PriceAxisBottom and the top of the range on PaneTitleHeight. With bottom
  // 200, title height 20, low 10 and span 5, price 12.5 gives 200 - 0.5 * 180 = 110.
  return g.PriceAxisBottom - (price - g.RangeLow) / span * (g.PriceAxisBottom - g.PaneTitleHeight);
}
float MarkX(const ChartView& v, int j) {
  // Centre of the bar: half width 3 and pitch 8 put position 1 at x = 4 and position 3 at x = 20.
  return v.Geometry.BodyHalfWidth + 1 + static_cast<float>(j - 1) * v.Geometry.BarPitch;
}

// Text colour and font size kept and put back around one glyph.
struct GlyphScope {
  Canvas& Pane;
  VbColor Color;
  double Size;
  // The old size is read in the initialiser list, before the body changes it. The destructor
  // restores both values on early returns too.
  explicit GlyphScope(Canvas& p) : Pane(p), Color(p.ForeColor()), Size(p.FontSize()) { p.SetFontSize(kMarkFontSize); }
  ~GlyphScope() {
    Pane.SetForeColor(Color);
    Pane.SetFontSize(Size);
  }
};

void PrintAt(Canvas& pane, double x, double y, const char* glyph, int qbColor) {
  pane.SetForeColor(QBColor(qbColor));
  pane.SetCurrentX(x);
  pane.SetCurrentY(y);
  pane.Print(glyph);
}

// The top of a glyph whose cell ends at bar j's high, held at the title line.
double SellTop(Canvas& pane, const ChartView& v, int j) {
  const store::BarRec& b = v.Bars.Bar(v.FirstBar + j - 1);
  // y grows downwards, so subtracting the cell height puts the glyph above the high. The height
  // depends on the current font, so the caller needs a GlyphScope in place first.
  double y = PriceY(v, b.High) - pane.TextHeight(kBuyGlyph);
  if (y < v.Geometry.PaneTitleHeight) y = v.Geometry.PaneTitleHeight;
  return y;
}

// Runs the calculator of `kind` into pane 0: in rule mode for a kind with
// tests, else in draw mode on the null surface.
void RunRuleCalculator(int kind, bool tested, store::IndRule& rule, const ChartView& v, store::IndicatorTable& table,
                       PaneLineValues& values, Canvas& none) {
  const BuiltInIndicator* b = FindBuiltIn(kind);
  if (!b) return;
  CalcContext ctx = DrawContext(none, 0, false, v, table, values);
  if (tested) {
    // The rule's own parameters replace those DrawContext set up.
    ctx.Params = ParamSource::Rule(rule);
    if (b->OneLine) {
      b->OneLine(ctx, P(rule, 1), 10, 1);
    } else if (b->Calc) {
      b->Calc(ctx);
    }
    return;
  }
  if (b->OneLine) {
    for (int u = 0; u < b->OneLineCount; ++u) {
      const OneLineUse& use = b->OneLineUses[static_cast<std::size_t>(u)];
      const int period = ctx.Params.Get(kind, use.ParamRow);
      // Periods below 2 are skipped, leaving that line as ClearRange left it.
      if (period >= 2) b->OneLine(ctx, period, use.QbColor, use.Line);
    }
  } else if (b->Calc) {
    b->Calc(ctx);
  }
}

}  // namespace

int FirstComputedPosition(const store::IndRule& rule, int firstBar) {
  const MarkRow* row = RowOf(rule.Id);
  if (!row) return kNever;
  if (firstBar < 1) firstBar = 1;
  // Converts a bar index to a position. If the first computed bar is 15, FirstBar 10 gives
  // position 6, while FirstBar 100 gives -84, which the clamp raises to the least allowed
  // position.
  const long long first = static_cast<long long>(row->First(rule, firstBar)) - firstBar + 1;
  // Position 0 needs a bar before FirstBar. Where it is allowed, a test looking one position back
  // can already hold at position 1; otherwise position 2 is the earliest.
  const int least = row->WritesBarBefore && firstBar > 1 ? 0 : 1;
  return static_cast<int>(std::clamp<long long>(first, least, kNever));
}

std::vector<Mark> TestMarks(int kind, const PaneLineValues& values, const BarSeries& bars, int firstBar, int n,
                            float buyLevel, float sellLevel, int firstComputed) {
  std::vector<Mark> marks;
  const MarkRow* row = RowOf(kind);
  if (!row || n < 1) return marks;
  if (n > values.PositionLast()) n = values.PositionLast();  // a test beyond the room does not hold
  MarkInputs in;
  // These point straight into the buffer, so it must not be resized while the tests run.
  for (int k = 1; k <= 4; ++k) in.L[k] = values.Row(k, 0);
  in.Bars = bars;
  in.FirstBar = firstBar < 1 ? 1 : firstBar;
  in.Buy = buyLevel;
  in.Sell = sellLevel;
  in.From = firstComputed;
  for (int j = 1; j <= n; ++j) {
    if (row->Buy(in, j)) marks.push_back({j, false});
    for (Test sell : row->Sells) {
      if (sell && sell(in, j)) marks.push_back({j, true});
    }
  }
  return marks;
}

std::vector<Mark> BuySellMarks(int ruleNo, const ChartView& view, store::IndicatorTable& table,
                               store::IndRuleTable& rules, PaneLineValues& values) {
  // The smaller of the stated last index and the real vector size bounds the lookup.
  const int last = std::min(rules.IndRuleLast, static_cast<int>(rules.Entries.size()) - 1);
  if (ruleNo < 0 || ruleNo > last) return {};
  store::IndRule& rule = rules.Entries[static_cast<std::size_t>(ruleNo)];
  if (rule.Id < 0 || rule.Id > kMarkKindLast) return {};
  ChartView v = view;
  if (v.FirstBar < 1) v.FirstBar = 1;
  // Bars 101 to 220 give 120 positions; a range that ends before it starts gives 0, for which
  // TestMarks returns an empty list.
  const int n = v.LastBar >= v.FirstBar ? v.LastBar - v.FirstBar + 1 : 0;
  // Room is requested before the clear and the calculator write to these positions.
  values.EnsurePositions(n);
  values.ClearRange(0, 0, n);
  NullCanvas none;
  RunRuleCalculator(rule.Id, RowOf(rule.Id) != nullptr, rule, v, table, values, none);
  // Param5 is the buy level and Param6 the sell level.
  return TestMarks(rule.Id, values, v.Bars, v.FirstBar, n, rule.Param5, rule.Param6,
                   FirstComputedPosition(rule, v.FirstBar));
}

void DrawBuySellMarks(Canvas& pricePane, int ruleNo, const ChartView& view, store::IndicatorTable& table,
                      store::IndRuleTable& rules, PaneLineValues& values) {
  for (const Mark& m : BuySellMarks(ruleNo, view, table, rules, values)) DrawSignalMark(pricePane, view, m.Position, m.Sell);
}

void DrawSignalMark(Canvas& pricePane, const ChartView& view, int position, bool sell) {
  ChartView v = view;
  if (v.FirstBar < 1) v.FirstBar = 1;
  // Must precede the measurements below, so that width and height are taken at the mark's font
  // size.
  GlyphScope keep(pricePane);
  const double x = MarkX(v, position) - pricePane.TextWidth(kBuyGlyph) / 2;
  double y;
  if (sell) {
    y = SellTop(pricePane, v, position);
  } else {
    y = PriceY(v, v.Bars.Bar(v.FirstBar + position - 1).Low);
    const double lowest = v.Geometry.PriceAxisBottom - pricePane.TextHeight(kBuyGlyph) / 2;
    if (y > lowest) y = lowest;
  }
  // A NaN passes the clamps above, because comparisons with it are false, and is stopped here.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  PrintAt(pricePane, x, y, sell ? kSellGlyph : kBuyGlyph, sell ? 10 : 13);
}

void DrawArrowMark(Canvas& pricePane, const ChartView& view, int position) {
  ChartView v = view;
  if (v.FirstBar < 1) v.FirstBar = 1;
  GlyphScope keep(pricePane);
  const double centre = MarkX(v, position);
  const double x = centre - pricePane.TextWidth(kBuyGlyph) / 2;
  const double y = SellTop(pricePane, v, position);
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  PrintAt(pricePane, x, y, kSellGlyph, 14);
  // Centred on the glyph's top edge rather than its middle, with the colour passed directly
  // instead of through the text colour.
  pricePane.Circle(centre, y, v.Geometry.BarPitch / 2, QBColor(14));
}

}  // namespace velmo::indicators
