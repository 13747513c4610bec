// The price pane's pointer (selection, data window, drag zoom, range box,
// pan, the drawing tools), the minute price pane's pointer, the kept drawings
// with their line files, and the 划线分析 / 保留图形划线 / 清除保留划线 menus.
//
// Runs after the K-line, minute and indicator steps, around whose seams it
// keeps the panes' record of XOR figures current: an indicator window drawn
// has its cursor line, a repainted pane gets the selected bar's line again.
#include <memory>
#include <string>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "chart/kept_lines.h"
#include "chart/kline_frame.h"
#include "chart/kline_pointer.h"
#include "chart/kline_view.h"
#include "chart/minute_pointer.h"
#include "minute/minute_view.h"
#include "platform/dialogs.h"
#include "platform/rounding.h"
#include "store/rights.h"

namespace velmo {
namespace {

constexpr int kDrawToolButton = 17;
// The data window's design width, 1575 twips.
constexpr int kDataWindowWidth = 105;

struct PointerParts {
  explicit PointerParts(Wiring& wiring) : w(wiring) {}
  Wiring& w;
  chart::KlineGesture gesture;
  chart::KlinePointerHooks klineHooks;
  chart::DynaPointerState dyna;
  chart::DynaPointerHooks dynaHooks;
  chart::UserLines lines;
  // The security whose file `lines` was loaded from.
  bool linesLoaded = false;
  std::uint8_t linesMarket = 0;
  std::int32_t linesCode = -1;
  std::vector<int> runs;
  chart::frmKline* handlersOn = nullptr;

  chart::frmKline* Window() const { return w.chartHost ? w.chartHost->Window() : nullptr; }
  // The chart's K-line view (there whenever a window is).
  chart::KlineView& Kline() const { return w.chartHost->Kline; }

  // The current security's market and numeric code (from its quote row).
  bool Current(std::uint8_t& market, std::int32_t& code) const {
    const store::QuoteRec* r = w.ws.Market.QuoteTable.Row(w.ws.Market.CurIdx);
    if (r == nullptr) return false;
    market = r->MarketCode;
    code = r->Code;
    return true;
  }

  void LoadLines() {
    lines = {};
    linesLoaded = false;
    std::uint8_t market = 0;
    std::int32_t code = 0;
    if (!Current(market, code)) return;
    lines = chart::LoadLineFile(w.svc.root, market, code);
    linesLoaded = true;
    linesMarket = market;
    linesCode = code;
  }
  // The minute view changes the security without loading bars: the table is
  // loaded for the security shown before it is drawn or added to.
  void EnsureLinesOfCurrent() {
    if (w.ws.Chart.KeepLinesOn != 1) return;
    std::uint8_t market = 0;
    std::int32_t code = 0;
    if (!Current(market, code)) return;
    if (!linesLoaded || market != linesMarket || code != linesCode) LoadLines();
  }
  void SaveLines() {
    std::uint8_t market = 0;
    std::int32_t code = 0;
    if (!Current(market, code)) return;
    const Status s = chart::SaveLineFile(w.svc.root, market, code, lines, w.ws.Market.DataDate);
    // The drawing stays in memory; the user learns that the file was not written.
    if (!s.ok()) w.svc.dialogs.MsgBox("保留划线未能存盘: " + s.message());
  }

  chart::KlinePointer KlineOf(chart::frmKline& f) {
    Workstation& ws = w.ws;
    chart::KlinePointer p{Kline().State, ws.Chart, ws.Market.Kline, gesture, klineHooks,
                          &f.picK->canvas(), &f.picN->canvas(), {}};
    for (std::size_t i = 0; i < p.picA.size(); ++i) p.picA[i] = &f.picA[i]->canvas();
    p.PanMode = ws.ChartCommands.Checked("Kmenu_MoveP");
    p.FloatChipsChecked = ws.ChartCommands.Checked("Kmenu_Cmfb");
    p.PanelTrackOn = ws.Market.Settings.PanelTrackOn;
    p.IndicatorWindows = ws.Market.Settings.IndicatorWindows;
    return p;
  }
  chart::DynaPointer DynaOf(chart::frmKline& f) {
    chart::DynaPointer p{dyna, w.ws.Chart, gesture.RubberSlope, dynaHooks, &f.DynaP->canvas()};
    if (w.minuteViewState) {
      p.Top = w.minuteViewState->MinuteScale.Top;
      p.Bottom = w.minuteViewState->MinuteScale.Bottom;
    }
    p.CurMinute = w.ws.Market.CurMinute;
    return p;
  }
  chart::KlineLinesView KlineLinesOf(chart::frmKline& f) {
    return chart::KlineLinesView{Kline().State, w.ws.Market.Kline, w.ws.Market.Settings.CurPeriod,
                                 &f.picK->canvas()};
  }
  chart::MinuteLinesView MinuteLinesOf(chart::frmKline& f) {
    chart::MinuteLinesView v;
    if (w.minuteViewState) {
      v.Bottom = w.minuteViewState->MinuteScale.Bottom;
      v.Span = w.minuteViewState->MinuteScale.Span;
    }
    v.TitleHeight = Kline().State.PaneTitleHeight;
    v.DataDate = w.ws.Market.DataDate;
    v.DynaP = &f.DynaP->canvas();
    return v;
  }

  // The data window at the pane's left + x, in the row the layout gave it.
  void ShowDataWindow(QWidget* pane, double x, const std::string& text) {
    chart::frmKline* f = Window();
    if (!f || !f->labtm || !pane) return;
    f->labtm->setGeometry(pane->x() + static_cast<int>(x), f->labtm->y(), kDataWindowWidth, f->labtm->height());
    f->labtm->show();
    f->labtm->raise();
    Canvas& c = f->labtm->canvas();
    c.Cls();
    c.SetCurrentX(0);
    c.SetCurrentY(0);
    c.Print(text);
  }

  // The handlers on the panes of a window not seen before; records of an
  // earlier window's figures are dropped with it.
  bool Ensure() {
    chart::frmKline* f = Window();
    if (!f) return false;
    if (handlersOn == f) return true;
    Forget();
    handlersOn = f;
    f->picK->MouseDown = [this](int b, int s, double x, double y) { OnKline([&](chart::KlinePointer& p) { chart::picK_MouseDown(p, b, s, x, y); }); };
    f->picK->MouseMove = [this](int b, int s, double x, double y) { OnKline([&](chart::KlinePointer& p) { chart::picK_MouseMove(p, b, s, x, y); }); };
    f->picK->MouseUp = [this](int b, int s, double x, double y) { OnKline([&](chart::KlinePointer& p) { chart::picK_MouseUp(p, b, s, x, y); }); };
    f->DynaP->MouseDown = [this](int b, int s, double x, double y) { OnDyna([&](chart::DynaPointer& p) { chart::DynaP_MouseDown(p, b, s, x, y); }); };
    f->DynaP->MouseMove = [this](int b, int s, double x, double y) { OnDyna([&](chart::DynaPointer& p) { chart::DynaP_MouseMove(p, b, s, x, y); }); };
    f->DynaP->MouseUp = [this](int b, int s, double x, double y) { OnDyna([&](chart::DynaPointer& p) { chart::DynaP_MouseUp(p, b, s, x, y); }); };
    return true;
  }
  void Forget() {
    chart::ForgetFigures(gesture);
    chart::ForgetFigures(dyna);
    handlersOn = nullptr;
  }
  template <class F>
  void OnKline(F&& f) {
    if (!Ensure()) return;
    chart::KlinePointer p = KlineOf(*Window());
    f(p);
  }
  template <class F>
  void OnDyna(F&& f) {
    if (!Ensure()) return;
    chart::DynaPointer p = DynaOf(*Window());
    f(p);
  }

  // The pan drag's redraw of frame and bars (without the signal marks).
  void PanRedraw(int first, int last) {
    if (!w.chartHost) return;
    Kline().With([first, last](chart::KlineWindow& v) {
      chart::KlineBarOptions options = chart::BarOptionsOf(v);
      options.BottomSignals = {};
      options.RiskWarnings = {};
      chart::KlinePaint paint{v.View, v.Bars, v.Panes, v.Settings.ColorTable, options};
      store::RangeExtremes(v.Bars, ClampToI16(first), ClampToI16(last));
      chart::DrawKlineFrame(paint, v.Security.Market);
      chart::DrawKChart(paint, ClampToI16(first), ClampToI16(last));
    });
  }

  void DrawKeptLines() {
    chart::frmKline* f = Window();
    if (!f) return;
    chart::DrawKeptLines(lines, KlineLinesOf(*f), runs);
  }

  // The menu items of the drawing tools (Kmenu_LineA0..8) and the kept
  // drawings.
  static std::vector<std::string_view> Items() {
    return {"Kmenu_LineA0", "Kmenu_LineA1", "Kmenu_LineA2", "Kmenu_LineA3",   "Kmenu_LineA4",   "Kmenu_LineA5",
            "Kmenu_LineA6", "Kmenu_LineA7", "Kmenu_LineA8", "Kmenu_LineSave", "Kmenu_LineClear"};
  }
  void MenuClick(std::string_view item) {
    Workstation& ws = w.ws;
    store::ChartState& c = ws.Chart;
    if (item.starts_with("Kmenu_LineA") && item.size() == 12 && item[11] >= '0' && item[11] <= '8') {
      const int code = item[11] - '0';
      ws.ChartCommands.SetPressed(kDrawToolButton, code != 0);
      c.DrawTool = static_cast<std::uint8_t>(code);
      c.DrawStage = 0;
      dyna.DynaStage = 0;
    } else if (item == "Kmenu_LineSave") {
      const bool wasOn = c.KeepLinesOn == 1;
      c.KeepLinesOn = static_cast<std::int16_t>(1 - c.KeepLinesOn);
      ws.ChartCommands.SetChecked(item, !wasOn);
      if (!wasOn) {
        LoadLines();
        if (lines.Count > 0 && Ensure()) DrawKeptLines();
      }
    } else if (item == "Kmenu_LineClear") {
      EnsureLinesOfCurrent();
      lines.Count = 0;
      SaveLines();
      if (ws.Windows.MinuteChartFlag == -1) {
        w.chartSeams.Minute.DrawMinuteChart();
      } else {
        Kline().Draw();
      }
    }
    if (chart::frmKline* f = Window()) f->ShowCommandState(ws.ChartCommands);
  }
};

void connectHooks(PointerParts& p) {
  Wiring& w = p.w;
  chart::KlinePointerHooks& k = p.klineHooks;
  k.ShowDayInfo = [&w](int bar) { w.chartSeams.Overlays.ShowDayInfo(bar); };
  k.DrawPanelTrack = [&w] { w.chartSeams.Trades.DrawPanelTrack(); };
  k.DrawFloatChips = [&p](int bar) { p.Kline().PaintOverlay(chart::kOverlayFloatChips, ClampToI16(bar)); };
  k.DrawHexagramPanel = [&p](int bar) { p.Kline().PaintOverlay(chart::kOverlayHexagramPanel, ClampToI16(bar)); };
  k.ShowRegionStats = [&w](int first, int last) { w.drawing.ShowRegionStats(first, last); };
  k.DrawKlineWindow = [&p] { p.Kline().Draw(); };
  k.PanRedraw = [&p](int first, int last) { p.PanRedraw(first, last); };
  k.KeepKLineDrawing = [&p](float x1, float y1, float x2, float y2, int tool) {
    chart::frmKline* f = p.Window();
    if (!f) return;
    p.EnsureLinesOfCurrent();
    if (chart::KeepKLineDrawing(p.lines, p.KlineLinesOf(*f), x1, y1, x2, y2, tool) == chart::KeepResult::Kept)
      p.SaveLines();
  };
  k.ShowDataWindow = [&p](double x, const std::string& text) {
    if (chart::frmKline* f = p.Window()) p.ShowDataWindow(f->picK, x, text);
  };

  chart::DynaPointerHooks& d = p.dynaHooks;
  d.MinuteCursorAtX = [&w](double x) { w.chartSeams.Minute.MinuteCursorAtX(x); };
  d.KeepMinuteDrawing = [&p](float x1, float y1, float x2, float y2, int tool) {
    chart::frmKline* f = p.Window();
    if (!f) return;
    p.EnsureLinesOfCurrent();
    if (chart::KeepMinuteDrawing(p.lines, p.MinuteLinesOf(*f), x1, y1, x2, y2, tool) == chart::KeepResult::Kept)
      p.SaveLines();
  };
  d.ShowDataWindow = [&p](double x, const std::string& text) {
    if (chart::frmKline* f = p.Window()) p.ShowDataWindow(f->DynaP, x, text);
  };
}

void connectPointer(Wiring& w) {
  PointerParts& p = w.Keep(std::make_unique<PointerParts>(w));
  connectHooks(p);

  if (w.chartHost) {
    // The K-line redraw's steps: the kept drawings (an overlay row), nothing
    // for a cross-hair (the price pane shows none), and the XOR record after
    // the panes.
    chart::KlineView& kline = w.chartHost->Kline;
    kline.Overlays.Add(chart::OverlayRow(chart::kOverlayKeptLines, [&p](const chart::OverlayFrame& f) {
      chart::DrawKeptLines(p.lines, chart::KlineLinesView{f.View, f.Bars, f.View.DrawPeriod, f.Panes.picK}, p.runs);
    }));
    kline.Hooks.LostMousemove = [] {};
    kline.Hooks.AfterRedraw = [&p] {
      p.OnKline([](chart::KlinePointer& k) { chart::ShowCursorLines(k); });
    };
    // The handlers on a new window's panes before its first redraw.
    kline.BeforeDraw = [&p] { (void)p.Ensure(); };
  }
  w.kline.LoadLines = [&p] { p.LoadLines(); };
  w.drawing.DrawAngleFan = [&p] {
    chart::frmKline* f = p.Window();
    if (!f) return;
    p.EnsureLinesOfCurrent();
    chart::DrawAngleFan(p.lines, p.MinuteLinesOf(*f));
  };
  w.drawing.escline = [&p] { p.OnKline([](chart::KlinePointer& k) { chart::escline(k); }); };

  // Around the neighbours' seams: the handlers on every new window, the
  // indicator windows' cursor lines as their painter draws them, and the
  // selected bar's line after a pane's repaint.
  chart::ChartSeams& s = w.chartSeams;
  s.Minute.DrawMinuteChart = [&p, next = s.Minute.DrawMinuteChart] {
    p.Ensure();
    next();
  };
  s.Indicators.DrawIndicator = [&p, next = s.Indicators.DrawIndicator](int window, int id) {
    next(window, id);
    p.OnKline([window](chart::KlinePointer& k) { chart::NoteIndicatorCursor(k, window); });
  };

  if (!w.chartHost) return;
  chart::FrmKlineHooks& f = w.chartHost->FormHooks;
  w.chartHost->Commands.AddEach(PointerParts::Items(), "pointer", [&p](std::string_view item) { p.MenuClick(item); });
  // A closed window's panes go with it; so do the records of its figures.
  f.Closed = [&p, next = f.Closed] {
    p.Forget();
    next();
  };
}

// After the K-line ("kline"), minute ("minute") and indicator ("indicators")
// steps of the same order, whose seams it wraps.
const bool registered = RegisterConnectStep({"pointer", ConnectOrder::kNeighbours, connectPointer});

}  // namespace
}  // namespace velmo
