/*
 * Connects the chart's mouse events and menu items to the drawing handlers, and keeps one table of
 * finished figures for the current security. Each event asks Surfaces for the canvases, bundles
 * them with the lasting gesture state into a short-lived KlinePointer or DynaPointer, and passes
 * that to the handler of the pane. The handlers call back through the hooks set in the
 * constructor, and a finished figure goes through KeepDrawing into lines_ and on to the file.
 * Because lines_ belongs to one security, EnsureLinesOfCurrent has to run before the table is
 * drawn on the minute pane, added to or saved.
 */
#include "chart/chart_pointer.h"

#include <cmath>
#include <string_view>

#include "chart/kline_frame.h"
#include "chart/kline_view.h"
#include "chart/minute_chart_view.h"
#include "platform/file_error_text.h"
#include "platform/rounding.h"
#include "store/rights.h"

namespace velmo::chart {
namespace {

constexpr int kDrawToolButton = 17;
// The position in this array is the tool number: AddCommands passes it to SelectTool, so
// reordering the names would change which tool each item picks.
constexpr std::string_view kToolItems[] = {"Kmenu_LineA0", "Kmenu_LineA1", "Kmenu_LineA2",
                                           "Kmenu_LineA3", "Kmenu_LineA4", "Kmenu_LineA5",
                                           "Kmenu_LineA6", "Kmenu_LineA7", "Kmenu_LineA8"};

}  // namespace

// A finished figure appended to the current security's table by `keep` and
// saved when it was kept.
template <class F>
void ChartPointer::KeepDrawing(F&& keep) {
  PointerSurfaces s;
  if (!Surfaces(s)) return;
  // Must come before keep, or the figure could be appended to the table of the security shown
  // earlier and then saved under the current one.
  EnsureLinesOfCurrent();
  if (keep(s) == KeepResult::Kept) SaveLines();
}

// The hooks capture this, which stays valid because the class can be neither copied nor assigned.
ChartPointer::ChartPointer(ChartData env, KlineView& kline, MinuteChartView& minute)
    : env_(env), kline_(kline), minute_(minute) {
  // The neighbours' steps are looked up at each call: they connect after the
  // pointer is made.
  const ChartSeams& seams = env_.seams;
  KlinePointerHooks& k = klineHooks_;
  k.ShowDayInfo = [&seams](int bar) { seams.Overlays.ShowDayInfo(bar); };
  // Turns a bar index into its 1-based place in the visible range: with FirstBar 101, bar 105
  // gives 5.
  k.DrawTitles = [this](int bar) { kline_.DrawTitles(bar - kline_.State.VisibleRange.FirstBar + 1); };
  k.DrawPanelTrack = [&seams] { seams.Trades.DrawPanelTrack(); };
  k.DrawFloatChips = [this](int bar) { kline_.PaintOverlay(kOverlayFloatChips, ClampToI16(bar)); };
  k.DrawHexagramPanel = [this](int bar) { kline_.PaintOverlay(kOverlayHexagramPanel, ClampToI16(bar)); };
  k.ShowRegionStats = [this](int first, int last) { ShowRegionStats(first, last); };
  k.DrawKlineWindow = [this] { kline_.Draw(); };
  k.PanRedraw = [this](int first, int last) { PanRedraw(first, last); };
  k.KeepKLineDrawing = [this](float x1, float y1, float x2, float y2, int tool) {
    KeepDrawing([&](const PointerSurfaces& s) {
      return KeepKLineDrawing(lines_, KlineLinesOf(s.picK), x1, y1, x2, y2, tool);
    });
  };
  k.ShowDataWindow = [this](double x, const std::string& text) { ShowDataWindow(PointerPane::Price, x, text); };
  k.EraseKeyLines = [this] { EraseKeyLines(); };
  // The counterpart of EraseKeyLines: each side can have the other's cursor line taken off before
  // it draws its own.
  kline_.CursorHooks.ErasePointerLines = [this] { ErasePointerLines(); };

  DynaPointerHooks& d = dynaHooks_;
  d.MinuteCursorAtX = [this](double x) { minute_.CursorAtX(x); };
  d.KeepMinuteDrawing = [this](float x1, float y1, float x2, float y2, int tool) {
    KeepDrawing([&](const PointerSurfaces& s) {
      return KeepMinuteDrawing(lines_, MinuteLinesOf(s.DynaP), x1, y1, x2, y2, tool);
    });
  };
  d.ShowDataWindow = [this](double x, const std::string& text) { ShowDataWindow(PointerPane::Minute, x, text); };
}

namespace {

// The pointer's record of a pane's cursor line is the same line as the keys'
// mark of it.
bool SameLine(const XorRecord& r, const CursorMark& m) {
  // A record matches only if it holds exactly one line that starts less than half a unit from the
  // mark: 250.4 matches a mark at 250, 250.5 does not.
  if (!m.Drawn || !r.Shown() || r.Count() != 1) return false;
  const XorPrim& line = r.Prim(0);
  return line.kind == XorPrim::Kind::Line && std::abs(line.a - m.X) < 0.5;
}

}  // namespace

void ChartPointer::EraseKeyLines() {
  kline_.With([this](KlineWindow& w) {
    for (int pane = 0; pane < kCursorPanes; ++pane) {
      const auto k = static_cast<std::size_t>(pane);
      // A line both recorded is taken away by the pointer's record.
      if (SameLine(gesture_.Cursor[k], kline_.Cursor.Pane[k]))
        kline_.Cursor.Forget(pane);
      else
        EraseCursorLine(w, kline_.Cursor, pane);
    }
  });
}

void ChartPointer::ErasePointerLines() {
  // Stops at the shorter of the two arrays, since both are indexed with the same k.
  for (std::size_t k = 0; k < gesture_.Cursor.size() && k < static_cast<std::size_t>(kCursorPanes); ++k) {
    XorRecord& r = gesture_.Cursor[k];
    // A line both recorded is taken away by the keys' mark.
    if (SameLine(r, kline_.Cursor.Pane[k]))
      r.Forget();
    else
      r.Erase();
  }
}

// Returns false and leaves both outputs untouched when CurIdx has no row in the quote table.
bool ChartPointer::Current(std::uint8_t& market, std::int32_t& code) const {
  const store::QuoteRec* r = env_.m.QuoteTable.Row(env_.m.CurIdx);
  if (r == nullptr) return false;
  market = r->MarketCode;
  code = r->Code;
  return true;
}

// The table is emptied before anything can fail, so an early return leaves no figures of the
// previous security behind, and linesLoaded_ stays false so that the next EnsureLinesOfCurrent
// tries again.
void ChartPointer::LoadLines() {
  lines_ = {};
  linesLoaded_ = false;
  std::uint8_t market = 0;
  std::int32_t code = 0;
  if (Root == nullptr || !Current(market, code)) return;
  lines_ = LoadLineFile(*Root, market, code);
  linesLoaded_ = true;
  linesMarket_ = market;
  linesCode_ = code;
}

// Reads the file only when market or code differs from those of the last load. A repeated call for
// the same security therefore keeps figures that are in memory but could not be saved.
void ChartPointer::EnsureLinesOfCurrent() {
  if (env_.state.KeepLinesOn != 1) return;
  std::uint8_t market = 0;
  std::int32_t code = 0;
  if (!Current(market, code)) return;
  if (!linesLoaded_ || market != linesMarket_ || code != linesCode_) LoadLines();
}

// Writes under the current security's key, not under linesMarket_ and linesCode_, so callers run
// EnsureLinesOfCurrent first. Without a Root or a current row it returns silently.
void ChartPointer::SaveLines() {
  std::uint8_t market = 0;
  std::int32_t code = 0;
  if (Root == nullptr || !Current(market, code)) return;
  const Status s = SaveLineFile(*Root, market, code, lines_, env_.m.DataDate);
  // The drawing stays in memory; the user learns that the file was not written.
  if (!s.ok()) Tell("保留划线未能存盘：" + UserFileErrorText(s.message(), Root->root()));
}

// Built anew for each call, so the check marks and settings are those in force at this event,
// while the gesture carries over in gesture_.
KlinePointer ChartPointer::KlineOf(const PointerSurfaces& s) {
  KlinePointer p{kline_.State, env_.state, env_.m.Kline, gesture_, klineHooks_, s.picK, s.picN, s.picA};
  p.PanMode = env_.cmds.Checked("Kmenu_MoveP");
  p.FloatChipsChecked = env_.cmds.Checked("Kmenu_Cmfb");
  p.DayInfoShown = env_.windows.DayInfoShown == 1;
  p.PanelTrackOn = env_.m.Settings.PanelTrackOn;
  p.IndicatorWindows = env_.m.Settings.IndicatorWindows;
  return p;
}

DynaPointer ChartPointer::DynaOf(const PointerSurfaces& s) {
  // RubberSlope is taken from gesture_, the price pane's record, and not from dyna_.
  DynaPointer p{dyna_, env_.state, gesture_.RubberSlope, dynaHooks_, s.DynaP};
  p.Top = minute_.State.MinuteScale.Top;
  p.Bottom = minute_.State.MinuteScale.Bottom;
  p.CurMinute = env_.m.CurMinute;
  return p;
}

KlineLinesView ChartPointer::KlineLinesOf(Canvas* picK) {
  return KlineLinesView{kline_.State, env_.m.Kline, env_.m.Settings.CurPeriod, picK};
}

MinuteLinesView ChartPointer::MinuteLinesOf(Canvas* dynaP) {
  MinuteLinesView v;
  v.Bottom = minute_.State.MinuteScale.Bottom;
  v.Span = minute_.State.MinuteScale.Span;
  // The title height comes from the K-line view's state, unlike the scale above it, which is the
  // minute view's.
  v.TitleHeight = kline_.State.PaneTitleHeight;
  v.DataDate = env_.m.DataDate;
  v.DynaP = dynaP;
  return v;
}

template <class F>
void ChartPointer::OnKline(F&& step) {
  PointerSurfaces s;
  if (!Surfaces(s)) return;
  KlinePointer p = KlineOf(s);
  step(p);
}

template <class F>
void ChartPointer::OnDyna(F&& step) {
  PointerSurfaces s;
  if (!Surfaces(s)) return;
  DynaPointer p = DynaOf(s);
  step(p);
}

void ChartPointer::Mouse(PointerPane pane, MouseStep step, int button, int shift, double x, double y) {
  if (pane == PointerPane::Price) {
    OnKline([&](KlinePointer& p) {
      switch (step) {
        case MouseStep::Down: picK_MouseDown(p, button, shift, x, y); break;
        case MouseStep::Move: picK_MouseMove(p, button, shift, x, y); break;
        case MouseStep::Up: picK_MouseUp(p, button, shift, x, y); break;
      }
    });
    return;
  }
  OnDyna([&](DynaPointer& p) {
    switch (step) {
      case MouseStep::Down: DynaP_MouseDown(p, button, shift, x, y); break;
      case MouseStep::Move: DynaP_MouseMove(p, button, shift, x, y); break;
      case MouseStep::Up: DynaP_MouseUp(p, button, shift, x, y); break;
    }
  });
}

void ChartPointer::Forget() {
  ForgetFigures(gesture_);
  ForgetFigures(dyna_);
}

// The pan drag's redraw of frame and bars (without the signal marks).
void ChartPointer::PanRedraw(int first, int last) {
  // The signal lists are emptied only in the local options, and the extremes are worked out for
  // the dragged range before the frame and bars are drawn.
  kline_.With([first, last](KlineWindow& v) {
    KlineBarOptions options = BarOptionsOf(v);
    options.BottomSignals = {};
    options.RiskWarnings = {};
    KlinePaint paint{v.View, v.Bars, v.Panes, v.Settings.ColorTable, options};
    store::RangeExtremes(v.Bars, ClampToI16(first), ClampToI16(last));
    DrawKlineFrame(paint, v.Security.Market);
    DrawKChart(paint, ClampToI16(first), ClampToI16(last));
  });
}

// The chart:: prefix is needed here and in the methods below, because the member of the same name
// hides the free function.
void ChartPointer::DrawKeptLines(KlineLinesView v) { chart::DrawKeptLines(lines_, v, runs_); }

void ChartPointer::DrawAngleFan() {
  PointerSurfaces s;
  if (!Surfaces(s)) return;
  EnsureLinesOfCurrent();
  chart::DrawAngleFan(lines_, MinuteLinesOf(s.DynaP));
}

void ChartPointer::ShowCursorLines() {
  OnKline([](KlinePointer& k) { chart::ShowCursorLines(k); });
}

void ChartPointer::NoteIndicatorCursor(int window) {
  OnKline([window](KlinePointer& k) { chart::NoteIndicatorCursor(k, window); });
}

void ChartPointer::escline() {
  OnKline([](KlinePointer& k) { chart::escline(k); });
}

// Both panes' stages go back to 0, so a figure half drawn with the previous tool is not continued
// with the new one. Tool 0 also releases the button.
void ChartPointer::SelectTool(int tool) {
  env_.cmds.SetPressed(kDrawToolButton, tool != 0);
  env_.state.DrawTool = static_cast<std::uint8_t>(tool);
  env_.state.DrawStage = 0;
  dyna_.DynaStage = 0;
  ShowMarks();
}

void ChartPointer::ToggleKeepLines() {
  store::ChartState& c = env_.state;
  // Read before the flip, because only the change from off to on loads the file. Turning it off
  // leaves the table and the file as they are.
  const bool wasOn = c.KeepLinesOn == 1;
  c.KeepLinesOn = static_cast<std::int16_t>(1 - c.KeepLinesOn);
  if (!wasOn) {
    LoadLines();
    PointerSurfaces s;
    // Without a window the table is still loaded; only the drawing is left out.
    if (lines_.Count > 0 && Surfaces(s)) DrawKeptLines(KlineLinesOf(s.picK));
  }
  ShowMarks();
}

void ChartPointer::ClearKeptLines() {
  EnsureLinesOfCurrent();
  // Set to zero before the save and the redraw, so both work from an empty table. This also
  // happens with keeping off, when EnsureLinesOfCurrent loads nothing.
  lines_.Count = 0;
  SaveLines();
  // Only -1 means the minute chart is shown; every other value redraws the K-line view.
  if (env_.windows.MinuteChartFlag == -1) {
    env_.seams.Minute.DrawMinuteChart();
  } else {
    kline_.Draw();
  }
  ShowMarks();
}

void ChartPointer::AddCommands(CommandTable& t) {
  // The index is captured by value because the item runs long after the loop has ended. The
  // commands also hold this, so the pointer must outlive their use in the table.
  for (std::size_t i = 0; i < std::size(kToolItems); ++i)
    t.Add(kToolItems[i], "pointer", {.Run = [this, i] { SelectTool(static_cast<int>(i)); }});
  t.Add("Kmenu_LineSave", "pointer",
        {.Run = [this] { ToggleKeepLines(); }, .Checked = [this] { return env_.state.KeepLinesOn == 1; }});
  t.Add("Kmenu_LineClear", "pointer", {.Run = [this] { ClearKeptLines(); }});
}

}  // namespace velmo::chart
