/*
 * Joins the minute chart's painters to the chart's data, windows and menu commands. Most calls
 * from the seams, keys and mouse go through With, which gathers the surfaces, switches, security
 * and hooks into one MinuteView and runs a single step on it. The quote and side panels have
 * surfaces of their own and build their own views. State, Switches and Side live in the object and
 * carry over from one call to the next. The menu items change the shared flags and then have the
 * chart shown or drawn again.
 */
#include "chart/minute_chart_view.h"

#include <algorithm>
#include <span>

#include "minute/minute_chart.h"
#include "minute/quote_panel.h"
#include "minute/small_indicator.h"
#include "minute/volume_at_price.h"
#include "store/minute_store.h"
#include "platform/vkeys.h"

namespace velmo::chart {

MinuteChartView::MinuteChartView(ChartData env) : env_(env) {
  // The redraw's steps that the chart's own seams serve (looked up at each
  // call: the neighbours connect after the view is made).
  const ChartSeams& seams = env_.seams;
  // The hooks capture the seams by reference, so the seams must outlive them.
  Hooks.DrawSmallIndicator = [&seams](int kind, int first, int last) {
    seams.Indicators.DrawSmallIndicator(kind, first, last);
  };
  Hooks.DrawQuotePanel = [&seams] { seams.Minute.DrawQuotePanel(); };
  Hooks.DrawSidePanel = [&seams] { seams.Minute.DrawSidePanel(); };
  Hooks.CloseDayInfo = [&seams] {
    // The day info is closed only when it is loaded; the big trade list below is treated the same
    // way.
    if (seams.Overlays.DayInfoLoaded()) seams.Overlays.CloseDayInfo();
  };
  Hooks.CloseBigTradeList = [&seams] {
    if (seams.Trades.BigTradeListLoaded()) seams.Trades.CloseBigTradeList();
  };
}

// The functions put into the seams capture this, so the view must stay at its address for as long
// as they can be called.
void MinuteChartView::Connect(MinuteSeam& m, StoreSeam& s) {
  m.DrawMinuteChart = [this] { Draw(); };
  m.UpdateMinuteChart = [this] { Update(); };
  m.DrawMinutePriceVolume = [this] { DrawPriceVolume(); };
  m.MinuteCursorAtX = [this](double x) { CursorAtX(x); };
  m.MoveMinuteCursor = [this](int d) { MoveCursor(d); };
  m.HideMinuteCursor = [this] { HideCursor(); };
  m.MinuteCursorShown = [this] { return CursorShown(); };
  m.StepSmallIndicator = [this](bool forward) { StepSmallIndicator(forward); };
  // The loader fills the minute line up to the clock's minute; the painters
  // repeat the last filled minute from there.
  s.LoadMinuteLine = [this, load = s.LoadMinuteLine] {
    // Runs the loader that stood in the seam when Connect was called. A loader assigned later
    // would replace this wrapper, and LineFilledTo would no longer be set here.
    load();
    State.LineFilledTo = env_.m.CurMinute;
  };
}

// Copies the chart's flags into Switches before each step, so a flag changed by a menu item takes
// effect at the next step without further notice.
void MinuteChartView::TakeSwitches() {
  const store::ChartState& c = env_.state;
  Switches.LimitRulerOn = c.LimitScaleOn;
  Switches.OpenRulerOn = c.OpenRulerOn;
  Switches.IndexOverlayOn = c.IndexOverlayOn;
  Switches.VolAtPriceOn = c.MinuteVolPriceOn;
  Switches.KeepLinesOn = c.KeepLinesOn;
  Switches.MinuteIndWindow = c.MinuteWindowKind;
  // The search runs only while both rows are 0. Once either is set, later steps use the rows
  // already found.
  if (Switches.IndexOverlayOn == 1 && Switches.OverlayRowSH == 0 && Switches.OverlayRowSZ == 0)
    minute::FindOverlayRows(env_.m, Switches);
}

template <class F>
bool MinuteChartView::With(bool clock, F&& step) {
  minute::MinutePanes panes;
  // Without surfaces the step is not run and nothing in the market or the switches changes.
  if (!Surfaces(panes)) return false;
  store::Market& m = env_.m;
  TakeSwitches();
  // Comes before sec is built from the same market; the other way round, sec could still hold the
  // earlier minute.
  if (clock) (void)minute::TakeMinuteClock(m);
  const minute::MinuteSecurity sec = minute::CurrentMinuteSecurity(m);
  minute::MinuteView v{sec, m.Settings.ColorTable, Switches, State, panes, Hooks,
                       minute::IndexOverlayOf(m, Switches, m.CurMarket)};
  step(v);
  // A step may switch the volume-at-price display. Without this copy back, the next TakeSwitches
  // would overwrite the change with the old flag.
  env_.state.MinuteVolPriceOn = Switches.VolAtPriceOn;
  return true;
}

void MinuteChartView::Draw() {
  // Draw and Update take the clock first; the cursor, key and mouse steps pass false and work with
  // the minute the market already holds.
  With(true, [](minute::MinuteView& v) { minute::DrawMinuteChart(v); });
}

void MinuteChartView::Update() {
  With(true, [](minute::MinuteView& v) { minute::UpdateMinuteChart(v); });
}

void MinuteChartView::DrawPriceVolume() {
  With(false, [](minute::MinuteView& v) { minute::DrawMinutePriceVolume(v); });
}

void MinuteChartView::CursorAtX(double x) {
  With(false, [x](minute::MinuteView& v) { minute::MinuteCursorAtX(v, x); });
}

void MinuteChartView::MoveCursor(int direction) {
  With(false, [direction](minute::MinuteView& v) { minute::MoveMinuteCursor(v, direction); });
}

// The chart's Esc takes the cursor off: the line goes and no minute stays
// under it, so the next Esc closes the window.
void MinuteChartView::HideCursor() {
  With(false, [](minute::MinuteView& v) { minute::HideMinuteCursor(v); });
  // Set outside the step, so the cursor is given up even when there are no surfaces to draw on.
  State.MinuteCursor = -1;
}

// The small indicator pane steps as its own keys step it.
void MinuteChartView::StepSmallIndicator(bool forward) {
  With(false, [forward](minute::MinuteView& v) {
    (void)minute::MinuteKeyDown(v, forward ? vbKeyMultiply : vbKeyDivide, 0);
  });
}

bool MinuteChartView::KeyDown(int keyCode, int shift) {
  return minute::MinuteWindowKeyDown(
      env_.windows, env_.state, keyCode, shift,
      [this](int key, int sh) {
        // Stays NotHandled if With finds no surfaces, so the caller does not take the key as used.
        minute::MinuteKeyResult r = minute::MinuteKeyResult::NotHandled;
        With(false, [&](minute::MinuteView& v) { r = minute::MinuteKeyDown(v, key, sh); });
        return r;
      },
      [this] { CloseChart(); });
}

void MinuteChartView::MouseUp(int button, double x) {
  With(false, [&](minute::MinuteView& v) { (void)minute::MinuteMouseUp(v, button, x, env_.state.DrawTool); });
}

void MinuteChartView::DrawQuotePanel() {
  MinutePanelSurfaces s;
  // Only picD is required; picK is handed on without a test.
  if (!PanelSurfaces(s, false) || !s.picD) return;
  store::Market& m = env_.m;
  const store::Settings& st = m.Settings;
  const minute::MinuteSecurity sec = minute::CurrentMinuteSecurity(m);
  // The initialisers go by position, so their order must match the fields of QuotePanelView. The
  // first condition holds only for period 0 with MinuteChartFlag 0, which is the day chart in the
  // K-line view.
  const minute::QuotePanelView v{sec,
                                 st.ColorTable,
                                 st.TableFontName,
                                 static_cast<double>(st.TableFontSize),
                                 env_.ScreenClass,
                                 st.CurPeriod == 0 && env_.windows.MinuteChartFlag == 0,
                                 env_.state.WideViewOn == 1,
                                 s.picD,
                                 s.picK,
                                 m.Kline.Bars,
                                 m.Kline.BarCount,
                                 m.ElapsedMinutes};
  minute::DrawQuotePanel(v);
}

void MinuteChartView::DrawSidePanel() {
  MinutePanelSurfaces s;
  if (!PanelSurfaces(s, true) || !s.picJ) return;
  store::Market& m = env_.m;
  const store::Settings& st = m.Settings;
  minute::MinuteSecurity sec = minute::CurrentMinuteSecurity(m);
  // The small charts run to the clock's minute, which the chart then holds.
  sec.Minute = store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes);
  const store::TradeChain& t = m.Trades;
  // first(count) requires a count no larger than the span, so the stored count is held to the
  // array: 70 trades counted over 50 entries would give 50, and a negative count gives 0.
  const auto count = static_cast<std::size_t>(std::clamp<int>(t.CurTradeCount, 0, static_cast<int>(t.CurTrades.size())));
  minute::SidePanelView v{sec,
                          std::span<const store::TradeRec>(t.CurTrades).first(count),
                          m,
                          st.ColorTable,
                          st.TableFontName,
                          static_cast<double>(st.TableFontSize),
                          env_.state.SidePanelMode,
                          env_.state.SidePanelRows,
                          env_.state.SideMinuteLine,
                          Side,
                          s.picJ,
                          s.SideChartBottom};
  // The minute set in the local sec goes back to the market only when the panel reports that it
  // was drawn.
  if (minute::DrawSidePanel(v)) m.CurMinute = sec.Minute;
}

void MinuteChartView::DrawSmallIndicator(int kind, int first, int last, indicators::ScaleLabelStyle style) {
  With(false, [&](minute::MinuteView& v) {
    // A title height of 0 or less counts as not given and becomes 1.2 text heights: a text 10 high
    // gives 12. The style is passed by value, so the caller's copy keeps its own height.
    if (style.PaneTitleHeight <= 0 && v.Panes.DynaA)
      style.PaneTitleHeight = static_cast<float>(1.2 * v.Panes.DynaA->TextHeight("A"));
    minute::DrawSmallIndicator(v, kind, first, last, style);
  });
}

// --- The minute view's items ------------------------------------------------

void ShowMinuteViewItem(store::WindowState& w, const MinuteCommandHooks& h) {
  w.MinuteChartFlag = -1;
  h.ShowChartMode(w.MinuteChartFlag);
}

void SwapMinuteKlineItem(store::WindowState& w, const MinuteCommandHooks& h) {
  // The complement swaps 0 and -1, the two values used for the flag here. It would not toggle
  // another value: 1 becomes -2, which still reads as the minute view.
  w.MinuteChartFlag = static_cast<std::int16_t>(~w.MinuteChartFlag);
  h.ShowChartMode(w.MinuteChartFlag);
}

void MinuteWindowKindItem(store::ChartState& c, const store::WindowState& w, std::int16_t kind,
                          const MinuteCommandHooks& h) {
  // Choosing the kind already shown returns early and saves a redraw.
  if (c.MinuteWindowKind == kind) return;
  c.MinuteWindowKind = kind;
  h.ShowChartMode(w.MinuteChartFlag);
}

// Takes the flag by reference, so that one function serves both rulers.
void MinuteRulerItem(std::int16_t& on, const store::WindowState& w, const MinuteCommandHooks& h) {
  minute::ToggleRuler(on);
  h.ShowMarks();
  h.ShowChartMode(w.MinuteChartFlag);
}

void IndexOverlayItem(MinuteChartView& v, const MinuteCommandHooks& h) {
  ChartData& e = v.Env();
  minute::ToggleIndexOverlay(e.state.IndexOverlayOn, e.m, v.Switches);
  h.ShowMarks();
  // With another view showing, only the flag changes; the overlay appears at the next minute draw,
  // when TakeSwitches reads it.
  if (v.MinuteViewShown()) v.Draw();
}

// The commands copy the hooks but refer to the view, windows and chart state, which must therefore
// outlive the table.
void AddMinuteCommands(CommandTable& t, MinuteChartView& v, const MinuteCommandHooks& h) {
  ChartData& e = v.Env();
  store::WindowState& w = e.windows;
  store::ChartState& c = e.state;
  t.Add("Kmenu_Grac", "minute",
        {.Run = [&w, h] { ShowMinuteViewItem(w, h); }, .Checked = [&w] { return w.MinuteChartFlag != 0; }});
  t.Add("Kmenu_min2kchg", "minute", {.Run = [&w, h] { SwapMinuteKlineItem(w, h); }});
  t.Add("KdayWinG1", "minute", {.Run = [&c, &w, h] { MinuteWindowKindItem(c, w, 0, h); }});
  t.Add("KdayWinG2", "minute", {.Run = [&c, &w, h] { MinuteWindowKindItem(c, w, 1, h); }});
  // Each pass ties a command name to the address of its flag, and both Run and Checked work
  // through that pointer.
  for (const auto& ruler : {std::pair{"KdayWinGp", &c.LimitScaleOn}, std::pair{"KdayWinKp", &c.OpenRulerOn}}) {
    auto* on = ruler.second;  // a plain variable: clang 14 cannot capture a structured binding
    t.Add(ruler.first, "minute",
          {.Run = [on, &w, h] { MinuteRulerItem(*on, w, h); }, .Checked = [on] { return minute::RulerShown(*on); }});
  }
  t.Add("KdayAddIndex", "minute",
        {.Run = [&v, h] { IndexOverlayItem(v, h); },
         .Checked = [&c] { return minute::IndexOverlayShown(c.IndexOverlayOn); }});
}

}  // namespace velmo::chart
