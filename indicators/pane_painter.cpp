/*
 * Paints an indicator window, or one indicator's lines over the price pane, by looking the id up
 * among the built-ins and running its calculator on a CalcContext. DrawIndicator resets the pane's
 * value marks, hands a sound user formula to its hook, and otherwise draws frame, legend,
 * calculator lines, scale labels and cursor line in that order. DrawOverlayIndicator shares
 * DrawContext and RunCalculator but none of the rest. ChartViewOf gathers the view from the store
 * and the K-line hook, and the stepping functions change the pane slot that names the id to draw.
 */
#include "indicators/pane_painter.h"

#include <cmath>

#include "indicators/scale_labels.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "store/kline_cursor_x.h"

namespace velmo::indicators {

namespace {

constexpr int kRsiId = 2;  // the one indicator that draws its lines before its keys
constexpr int kYdiId = 31;
constexpr std::array<std::int16_t, 3> kYdiDefaults = {13, 34, 55};
constexpr int kCursorColor = 7;

// The painter's view of the chart: a range that starts at bar 1 at the earliest.
ChartView Normalised(const ChartView& view) {
  // LastBar is left alone, so a range of 0..0 becomes the empty 1..0. Applying this twice changes
  // nothing, which lets DrawIndicator and DrawContext both call it.
  ChartView v = view;
  if (v.FirstBar < 1) v.FirstBar = 1;
  return v;
}

std::string ParamText(int p) { return p == 0 ? std::string() : std::to_string(p); }

// A user formula's entry that the formula run can place.
bool SoundUserEntry(const store::IndicatorDef& d) {
  // An entry that fails this test is not passed to the formula hook; DrawIndicator then gives it a
  // frame and cleared values.
  return d.Placement >= 1 && d.Placement <= 3 && d.Scale >= 1 && d.Scale <= 2;
}

bool Drawable(const BuiltInIndicator& b) {
  return b.Calc != nullptr || b.OneLine != nullptr || b.Panel != PanelCalc::None;
}

void ClearPane(PaneLineValues& values, int curPane, const ChartView& v) {
  // Both ends count: bars 101 to 200 give 100 positions, with FirstBar at position 1. An empty
  // range gives 0 instead of a negative count.
  const int n = v.LastBar >= v.FirstBar ? v.LastBar - v.FirstBar + 1 : 0;
  values.EnsurePositions(n);
  values.ClearRange(curPane, 1, n);
}

PaneXorFigures DrawCursorLine(Canvas& pane, const ChartView& v) {
  PaneXorFigures f;
  if (v.CursorBar <= 0 || v.CursorBar < v.FirstBar) return f;
  const std::optional<double> at = store::KlineCursorX(v.CursorBar, v.FirstBar, v.Geometry.BarPitch, v.Geometry.BodyHalfWidth);
  if (!at) return f;
  const double x = *at;
  // The XOR pen is put back to copy straight after the line, or whatever is drawn next would be
  // mixed with the pixels below it.
  pane.SetDrawMode(DrawMode::Xor);
  pane.Line(x, v.Geometry.PaneTitleHeight, x, pane.ScaleHeight(), QBColor(kCursorColor));
  pane.SetDrawMode(DrawMode::Copy);
  // The figures repeat the exact coordinates of the line, because only the same line drawn again
  // with the XOR pen restores the pixels.
  f.CursorLine = true;
  f.X = x;
  f.Top = v.Geometry.PaneTitleHeight;
  f.Bottom = pane.ScaleHeight();
  return f;
}

void PrintKeys(Canvas& pane, const BuiltInIndicator& b, double w) {
  for (int k = 0; k < b.KeyCount; ++k) {
    const LegendKey& key = b.Keys[static_cast<std::size_t>(k)];
    pane.SetForeColor(QBColor(key.QbColor));
    // Right-aligns each key: key k ends at 20 + 15k character widths plus 2. A text of 5
    // characters in key 0 starts at 15 widths, and key 1 ends at 35.
    pane.SetCurrentX((20 + 15 * k - static_cast<double>(key.Text.size())) * w + 2);
    pane.SetCurrentY(2);
    pane.Print(key.Text);
  }
}

// The one-line calculator once per use whose period is at least 2, on lines
// cleared first (a use left out must not show the last indicator's line).
void RunOneLine(const BuiltInIndicator& b, CalcContext& ctx, const std::array<int, 4>& p) {
  ctx.FailParameterCheck();
  for (int u = 0; u < b.OneLineCount; ++u) {
    const OneLineUse& use = b.OneLineUses[static_cast<std::size_t>(u)];
    // ParamRow counts from 1, the array from 0. With p = {5, 0, 14} and uses of rows 1 to 3, the
    // first and third are drawn and the second is left out.
    const int period = p[static_cast<std::size_t>(use.ParamRow - 1)];
    if (period >= 2) b.OneLine(ctx, period, use.QbColor, use.Line);
  }
}

void RunCalculator(const BuiltInIndicator& b, CalcContext& ctx, const std::array<int, 4>& p,
                   const IndicatorHooks& hooks) {
  // Position 0 belongs to this run: the calculators that compute the bar
  // before FirstBar write it again, the others leave it 0.
  ctx.ClearPositionZero();
  // At most one branch runs, and the order decides: a one-line calculator goes before Calc, and a
  // panel is tried when the row has neither.
  if (b.OneLine) {
    RunOneLine(b, ctx, p);
  } else if (b.Calc) {
    b.Calc(ctx);
  } else if (b.Panel != PanelCalc::None) {
    // A panel hook may still be the default that does nothing, so this comes before it, as it
    // comes before the uses in RunOneLine.
    ctx.FailParameterCheck();
    if (b.Panel == PanelCalc::Strength) hooks.DrawPanelStrength(ctx);
    else hooks.DrawPanelBigTrades(ctx);
  }
}

void PrintScaleLabels(const BuiltInIndicator& b, Canvas& pane, const ChartView& v, const ScaleLabelStyle& style) {
  switch (b.Labels) {
    case ScaleLabels::Fixed100: DrawScale100(pane, style); break;
    case ScaleLabels::Fixed100Rev: DrawScale100Rev(pane, style); break;
    case ScaleLabels::Price: DrawScaleMinMax(v.Geometry.RangeHigh, v.Geometry.RangeLow, pane, style); break;
    case ScaleLabels::Fixed400: DrawScaleMinMax(400, 0, pane, style); break;
    case ScaleLabels::Own:
    case ScaleLabels::None: break;
  }
}

// Rows are numbered from 1 in the source, so element 0 of the result is p1. The values come from
// the period slot the source was made for.
std::array<int, 4> ParamsOf(const ParamSource& src, int id) {
  return {src.Get(id, 1), src.Get(id, 2), src.Get(id, 3), src.Get(id, 4)};
}

}  // namespace

void DrawPaneFrame(Canvas& pane, const ChartView& view) {
  pane.Cls();
  const double width = pane.ScaleWidth(), h = pane.ScaleHeight();
  // With a pane 500 wide and an "A" 8 wide, the separator stands at 500 - 56 = 444.
  const double xs = RoundHalfEven(width - 7 * pane.TextWidth("A"));
  const double yt = RoundHalfEven(1.2 * pane.TextHeight("A"));
  // The grid is spaced by this height but starts at yt. With h = 240, a title height of 19 and yt
  // = 18, u is 221 and the lines lie at 18, 62.2, 128.5 and 194.8.
  const double u = RoundHalfEven(h - static_cast<double>(view.Geometry.PaneTitleHeight));
  const VbColor c = view.ScaleColor;
  pane.Line(xs, yt, xs, h, c);
  pane.Line(0, 0, width - 1, h - 1, c, LineKind::Box);
  for (double y : {yt, yt + u / 5, yt + u / 2, yt + 0.8 * u}) {
    for (double x = 0; x <= xs; x += 2) pane.PSet(x, y, c);
  }
  const double right = RoundHalfEven(width);
  for (double x = xs; x <= right; x += 2) pane.PSet(x, yt, c);
}

std::string LegendHead(int id, const std::array<int, 4>& p) {
  const BuiltInIndicator* b = FindBuiltIn(id);
  if (!b) return {};
  std::string s(b->Head);
  const int n = b->HeadParams;
  auto param = [&p](int k) { return p[static_cast<std::size_t>(k)]; };
  switch (b->Form) {
    // Returns before the closing bracket is added. The other forms add only the closing one, so
    // their Head has to bring the opening one.
    case HeadForm::Bare: return s;
    case HeadForm::Params:
      // The comma depends on the position, not the value: {5, 0, 14} gives "5,,14".
      for (int k = 0; k < n; ++k) {
        if (k) s += ',';
        s += ParamText(param(k));
      }
      break;
    case HeadForm::LeadingOptional:
      // A parameter below 2 is dropped together with the comma that would follow it: {0, 9, 14}
      // gives "9,14".
      for (int k = 0; k < n; ++k) {
        if (param(k) < 2) continue;
        s += ParamText(param(k));
        if (k < n - 1) s += ",";
      }
      break;
    case HeadForm::TrailingOptional:
      // The first parameter is printed whatever its value unless it is 0; a later one below 2
      // takes its leading comma with it, so {12, 1} gives "12".
      s += ParamText(param(0));
      for (int k = 1; k < n; ++k) {
        if (param(k) < 2) continue;
        s += ',';
        s += ParamText(param(k));
      }
      break;
    case HeadForm::Hundredths:
      for (int k = 0; k < n; ++k) {
        if (k) s += ',';
        // The parameters are whole numbers in hundredths: 2 prints as 0.02 and 20 as 0.2.
        s += FormatPicture(param(k) / 100.0, "0.##");
      }
      break;
  }
  s += ')';
  return s;
}

CalcContext DrawContext(Canvas& pane, int curPane, bool pricePane, const ChartView& view,
                        store::IndicatorTable& table, PaneLineValues& values) {
  // The overlay passes its view as it came, so the range is corrected here as well.
  const ChartView v = Normalised(view);
  CalcContext c;
  c.Bars = v.Bars;
  c.FirstBar = v.FirstBar;
  c.LastBar = v.LastBar;
  // The context keeps the addresses of the pane and the values, so both must outlive it.
  c.Pane = &pane;
  c.PricePane = pricePane;
  c.Values = &values;
  c.CurPane = curPane;
  c.Params = ParamSource::Draw(table, v.DrawPeriod);
  c.Geometry = v.Geometry;
  c.Labels = {v.Geometry.PaneTitleHeight, v.IndicatorWindows, v.UpColor, v.DownColor};
  c.Security = v.Security;
  c.Candles = v.Candles;
  // The source is handed on without being called, so no index bars are read while the context is
  // built.
  c.IndexBars = v.IndexBars;
  return c;
}

PaneXorFigures DrawIndicator(Canvas& pane, int curPane, int id, const ChartView& view,
                             store::IndicatorTable& table, PaneLineValues& values, const IndicatorHooks& hooks) {
  const ChartView v = Normalised(view);
  // Whatever the window showed before, its 0s are "no value" until a user
  // formula's run marks its own lines.
  values.SetValuedLines(curPane, 0, 0);
  // The id is checked against what the table can give before it is used as an index.
  const bool held = id >= 0 && id <= IndicatorLast(table);
  store::IndicatorDef* entry = held ? &table.Entries[static_cast<std::size_t>(id)] : nullptr;
  if (entry && entry->BuiltIn == 0 && SoundUserEntry(*entry)) {
    hooks.RunUserFormula(id, pane, curPane, v, values);
    return {};
  }
  // The entry's flag is tested as well as the id, so a user formula stored under a built-in id is
  // not drawn with that built-in's calculator.
  const BuiltInIndicator* b = entry && entry->BuiltIn != 0 ? FindBuiltIn(id) : nullptr;
  CalcContext ctx = DrawContext(pane, curPane, false, v, table, values);
  // The defaults go into the table's slot for this period, so later draws find p1 set and skip
  // this. It has to happen before ParamsOf reads the values for the legend.
  if (b && id == kYdiId && ctx.Params.Get(id, 1) == 0) {
    for (int r = 0; r < 3; ++r) ctx.Params.Set(id, r + 1, kYdiDefaults[static_cast<std::size_t>(r)]);
  }
  const double w = pane.TextWidth("A");
  DrawPaneFrame(pane, v);
  if (!b || !Drawable(*b)) {
    ClearPane(values, curPane, v);
    return DrawCursorLine(pane, v);
  }

  const std::array<int, 4> p = ParamsOf(ctx.Params, id);
  pane.SetCurrentX(2);
  pane.SetCurrentY(2);
  pane.SetFontBold(true);
  // The head takes the pane's current text colour (the last one the previous
  // drawing set); on a pane whose text colour is its ground, as before any
  // drawing, that would hide it, so it takes the ground's inverse instead.
  if (ResolveVbColor(pane.ForeColor()) == ResolveVbColor(pane.BackColor())) {
    // Flipping all 24 colour bits turns a black ground into white text.
    pane.SetForeColor(ResolveVbColor(pane.BackColor()) ^ 0xFFFFFF);
  }
  pane.Print(LegendHead(id, p));
  if (id == kRsiId) {
    RunCalculator(*b, ctx, p, hooks);
    PrintKeys(pane, *b, w);
  } else {
    PrintKeys(pane, *b, w);
    RunCalculator(*b, ctx, p, hooks);
  }
  PrintScaleLabels(*b, pane, v, ctx.Labels);
  // The cursor line comes last: anything painted over it afterwards would keep a second XOR
  // drawing from restoring the pane.
  return DrawCursorLine(pane, v);
}

void DrawOverlayIndicator(Canvas& pricePane, int id, const ChartView& view, store::IndicatorTable& table,
                          PaneLineValues& values) {
  if (id < 0 || id > kOverlayLast) return;
  // The result is used without a null test, so each id from 0 to kOverlayLast must have a built-in
  // row.
  const BuiltInIndicator& b = *FindBuiltIn(id);
  if (!b.Calc && !b.OneLine) return;
  CalcContext ctx = DrawContext(pricePane, 0, true, view, table, values);
  // The default hooks are enough, because a row with Calc or OneLine never reaches the panel
  // branch.
  RunCalculator(b, ctx, ParamsOf(ctx.Params, id), IndicatorHooks{});
}

ChartView ChartViewOf(const store::Market& m, const KlineViewHooks& kline) {
  ChartView v;
  v.Bars = {m.Kline.Bars, m.Kline.BarCount};
  v.FirstBar = 1;
  v.LastBar = 0;
  v.Geometry.RangeLow = m.Kline.RangeLow;
  v.Geometry.RangeHigh = m.Kline.RangeHigh;
  // A range without volume gets 1, so the geometry never carries a zero or negative maximum.
  v.Geometry.RangeMaxVolume = m.Kline.RangeMaxVolume > 0 ? m.Kline.RangeMaxVolume : 1;
  const store::Settings& s = m.Settings;
  v.IndicatorWindows = s.IndicatorWindows;
  v.ScaleColor = s.ColorTable.ScaleColor;
  v.UpColor = s.ColorTable.UpColor;
  v.DownColor = s.ColorTable.DownColor;
  v.Candles = {s.ColorTable.YangColor, s.ColorTable.YinColor};
  // The hook may have changed the view before returning false, so the empty range and the missing
  // cursor are set again.
  if (!kline.KlineView || !kline.KlineView(v)) {
    v.FirstBar = 1;
    v.LastBar = 0;
    v.CursorBar = -1;
  }
  v.Security.Index = store::IsIndexMarket(m.CurMarket);
  v.Security.FloatShares = m.CurQuote.FloatShares;
  // This must follow the hook, which fills in DrawPeriod.
  v.Security.VolumeUnit = VolumeUnitOfPeriod(v.DrawPeriod);
  return v;
}

int StepPaneIndicator(store::Settings& s, int curPane, int keyCode, int shift, int stepLast) {
  constexpr int kShift = 1;
  const bool back = keyCode == 111 || keyCode == 219;
  const bool on = keyCode == 106 || keyCode == 221;
  // Only the Shift bit blocks the step; other bits of shift are let through.
  if ((!back && !on) || (shift & kShift) != 0) return -1;
  // IndicatorWindows is one less than the number of windows: at 1, panes 1 and 2 pass and pane 3
  // fails (2 > 1); at -1 no pane passes.
  if (curPane < 1 || curPane > 4 || curPane - 1 > s.IndicatorWindows) return -1;
  std::int16_t& slot = s.PaneIndicator[static_cast<std::size_t>(curPane)];
  slot = static_cast<std::int16_t>(StepIndicatorId(slot, on, stepLast));
  return curPane - 1;
}

bool IndicatorStepKey(store::Settings& s, const store::ChartState& c, const store::WindowState& w, int keyCode,
                      int shift, const std::function<void(int window, int id)>& draw) {
  // Tested before the step, because StepPaneIndicator already changes the settings when it
  // succeeds.
  if (w.MinuteChartFlag != 0 || c.TextViewOn != 0) return false;
  const int window = StepPaneIndicator(s, c.CurPane, keyCode, shift);
  if (window < 0) return false;
  // The window number counts from 0 and the slots from 1, hence the + 1; the slot already holds
  // the new id.
  draw(window, s.PaneIndicator[static_cast<std::size_t>(window + 1)]);
  return true;
}

}  // namespace velmo::indicators
