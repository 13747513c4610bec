// The minute chart: its painters on the chart window's minute panes (DynaP,
// DynaN, DynaA, Picscale, gPic), reached through the chart seams; the live
// update from the quote intake and the index records (through the chart's
// front view); the minute view's menu items, keys and mouse; 分时图 and F5.
//
// The chart window keeps the switches (store::ChartState, under the chart's
// names); they are copied into the painters' own struct before every call.
#include <memory>
#include <string>

#include "app/wiring.h"
#include "chart/chart_form.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "minute/forms/minute_panes.h"
#include "minute/minute_chart.h"
#include "minute/minute_cursor.h"
#include "minute/volume_at_price.h"
#include "platform/vkeys.h"

namespace velmo {
namespace {

struct MinuteParts {
  explicit MinuteParts(Wiring& wiring) : w(wiring) {}
  Wiring& w;
  minute::MinuteSwitches switches;
  minute::MinuteViewState state;
  minute::MinuteHooks hooks;
  chart::frmKline* handlersOn = nullptr;  // the window whose panes carry our mouse handlers

  chart::frmKline* Window() const { return w.chartHost ? w.chartHost->Window() : nullptr; }

  void TakeSwitches() {
    const store::ChartState& c = w.ws.Chart;
    switches.LimitRulerOn = c.LimitScaleOn;
    switches.OpenRulerOn = c.OpenRulerOn;
    switches.IndexOverlayOn = c.IndexOverlayOn;
    switches.VolAtPriceOn = c.MinuteVolPriceOn;
    switches.KeepLinesOn = c.KeepLinesOn;
    switches.MinuteIndWindow = c.MinuteWindowKind;
    if (switches.IndexOverlayOn == 1 && switches.OverlayRowSH == 0 && switches.OverlayRowSZ == 0)
      minute::FindOverlayRows(w.ws.Market, switches);
  }

  // Runs `f` on the minute view of the chart window; nothing while the
  // window does not exist.
  template <class F>
  void WithView(F&& f) {
    chart::frmKline* win = Window();
    if (!win) return;
    ConnectPanes(*win);
    TakeSwitches();
    minute::MinuteView v{w.ws.Market, w.ws.Market.Settings.ColorTable, switches, state,
                         minute::MinutePanesOf({win->DynaP, win->DynaN, win->DynaA, win->Picscale, win->gPic}), hooks};
    f(v);
    w.ws.Chart.MinuteVolPriceOn = switches.VolAtPriceOn;
  }

  // A left-button release on a minute pane puts the cursor there (DynaP's
  // pointer is the drawing tools', which place the cursor with no tool).
  void ConnectPanes(chart::frmKline& win) {
    if (handlersOn == &win) return;
    handlersOn = &win;
    for (PictureBox* box : {win.DynaN, win.DynaA}) {
      if (!box) continue;
      box->MouseUp = [this](int button, int, double x, double) {
        WithView([&](minute::MinuteView& v) { minute::MinuteMouseUp(v, button, x, w.ws.Chart.DrawTool); });
      };
    }
  }

  bool MinuteViewShown() const { return w.ws.Windows.MinuteChartFlag != 0; }

  void ShowChartMode() {
    if (w.chartHost) w.chartHost->ShowChartMode(w.ws.Windows.MinuteChartFlag);
  }

  // The check marks shown again (the rulers' and the overlay's read their
  // switches).
  void ShowMarks() {
    if (chart::frmKline* win = Window()) win->ShowCommandState(w.ws.ChartCommands);
  }

  // The minute view's menu items beside its three switches below (走势图量价累积
  // is the analysis menu's).
  static std::vector<std::string_view> Items() { return {"Kmenu_Grac", "Kmenu_min2kchg", "KdayWinG1", "KdayWinG2"}; }
  void MenuClick(std::string_view item) {
    store::ChartState& c = w.ws.Chart;
    if (item == "Kmenu_Grac") {  // 分时图: also redraws a minute view already shown
      w.ws.Windows.MinuteChartFlag = -1;
      ShowChartMode();
    } else if (item == "Kmenu_min2kchg") {  // 分时与K线切换 (F5)
      w.ws.Windows.MinuteChartFlag = static_cast<std::int16_t>(~w.ws.Windows.MinuteChartFlag);
      ShowChartMode();
    } else if (item == "KdayWinG1" || item == "KdayWinG2") {  // 常规窗口 / 指标窗口
      const std::int16_t kind = item == "KdayWinG2" ? 1 : 0;
      if (c.MinuteWindowKind == kind) return;
      c.MinuteWindowKind = kind;
      ShowChartMode();
    }
  }

  // The minute view's keys, while no F10 or news text covers the chart.
  bool KeyDown(int keyCode, int shift) {
    return minute::MinuteWindowKeyDown(
        w.ws.Windows, w.ws.Chart, keyCode, shift,
        [this](int key, int sh) {
          minute::MinuteKeyResult r = minute::MinuteKeyResult::NotHandled;
          WithView([&](minute::MinuteView& v) { r = minute::MinuteKeyDown(v, key, sh); });
          return r;
        },
        [this] { w.chart.Close(); });
  }
};

void connectHooks(MinuteParts& p) {
  Wiring& w = p.w;
  minute::MinuteHooks& h = p.hooks;
  h.DrawAngleFan = [&w] { w.drawing.DrawAngleFan(); };
  h.DrawSmallIndicator = [&w](int kind, int first, int last) {
    w.chartSeams.Indicators.DrawSmallIndicator(kind, first, last);
  };
  h.DrawQuotePanel = [&w] { w.chartSeams.Minute.DrawQuotePanel(); };
  h.DrawSidePanel = [&w] { w.chartSeams.Minute.DrawSidePanel(); };
  h.CloseDayInfo = [&w] {
    if (w.chartSeams.Overlays.DayInfoLoaded()) w.chartSeams.Overlays.CloseDayInfo();
  };
  h.CloseBigTradeList = [&w] {
    if (w.chartSeams.Trades.BigTradeListLoaded()) w.chartSeams.Trades.CloseBigTradeList();
  };
  h.HideChartBoxes = [&p] {
    if (chart::frmKline* win = p.Window()) {
      win->SetVisible(chart::Control::labtm, false);
      win->SetVisible(chart::Control::PakPic, false);
    }
  };
  h.SetCaption = [&p](std::string_view text) {
    if (chart::frmKline* win = p.Window()) win->SetCaption(text);
  };
  // The tip box lies over the top left corner of the side panel.
  h.OpenTipBox = [&p](double width, double height) {
    chart::frmKline* win = p.Window();
    if (!win || !win->gPic || !win->picJ) return;
    win->gPic->setGeometry(win->picJ->x(), win->picJ->y(), static_cast<int>(width), static_cast<int>(height));
    (void)win->gPic->canvas();  // the surface takes the box's new size
    win->gPic->raise();
    win->gPic->show();
  };
  h.HideTipBox = [&p] {
    if (chart::frmKline* win = p.Window(); win && win->gPic) win->gPic->hide();
  };
}

void connectMinute(Wiring& w) {
  MinuteParts& p = w.Keep(std::make_unique<MinuteParts>(w));
  w.minuteViewState = &p.state;
  connectHooks(p);
  chart::MinuteSeam& m = w.chartSeams.Minute;
  m.DrawMinuteChart = [&p] { p.WithView([](minute::MinuteView& v) { minute::DrawMinuteChart(v); }); };
  m.UpdateMinuteChart = [&p] { p.WithView([](minute::MinuteView& v) { minute::UpdateMinuteChart(v); }); };
  m.DrawMinutePriceVolume = [&p] { p.WithView([](minute::MinuteView& v) { minute::DrawMinutePriceVolume(v); }); };
  m.MinuteCursorAtX = [&p](double x) { p.WithView([x](minute::MinuteView& v) { minute::MinuteCursorAtX(v, x); }); };
  m.MoveMinuteCursor = [&p](int d) { p.WithView([d](minute::MinuteView& v) { minute::MoveMinuteCursor(v, d); }); };
  // The chart's Esc takes the cursor off: the line goes and no minute stays
  // under it, so the next Esc closes the window.
  m.HideMinuteCursor = [&p] {
    p.WithView([](minute::MinuteView& v) { minute::HideMinuteCursor(v); });
    p.state.MinuteCursor = -1;
  };
  m.MinuteCursorShown = [&p] { return p.state.MinuteCursor >= 0; };
  // The small indicator pane steps as its own keys step it.
  m.StepSmallIndicator = [&p](bool forward) {
    p.WithView([forward](minute::MinuteView& v) {
      (void)minute::MinuteKeyDown(v, forward ? vbKeyMultiply : vbKeyDivide, 0);
    });
  };

  // The loader fills the minute line up to the clock's minute; the painters
  // repeat the last filled minute from there.
  chart::StoreSeam& s = w.chartSeams.Store;
  s.LoadMinuteLine = [&p, load = s.LoadMinuteLine] {
    load();
    p.state.LineFilledTo = p.w.ws.Market.CurMinute;
  };

  if (!w.chartHost) return;
  w.chartHost->Commands.AddEach(MinuteParts::Items(), "minute", [&p](std::string_view item) { p.MenuClick(item); });
  store::ChartState& c = w.ws.Chart;
  // 涨跌停幅度 (Ctrl+P) and 开盘价标尺.
  const auto ruler = [&p](std::string_view item, std::int16_t& on) {
    p.w.chartHost->Commands.Add(item, "minute",
                                {.Run =
                                     [&p, &on] {
                                       minute::ToggleRuler(on);
                                       p.ShowMarks();
                                       p.ShowChartMode();
                                     },
                                 .Checked = [&on] { return minute::RulerShown(on); }});
  };
  ruler("KdayWinGp", c.LimitScaleOn);
  ruler("KdayWinKp", c.OpenRulerOn);
  w.chartHost->Commands.Add("KdayAddIndex", "minute",  // 指数走势叠加: redrawn when the minute view is shown
                            {.Run =
                                 [&p, &c] {
                                   minute::ToggleIndexOverlay(c.IndexOverlayOn, p.w.ws.Market, p.switches);
                                   p.ShowMarks();
                                   if (p.MinuteViewShown()) p.WithView([](minute::MinuteView& v) { minute::DrawMinuteChart(v); });
                                 },
                             .Checked = [&c] { return minute::IndexOverlayShown(c.IndexOverlayOn); }});
  w.chartHost->Keys.Add("minute", [&p](int keyCode, int shift) { return p.KeyDown(keyCode, shift); });
}

const bool registered = RegisterConnectStep({"minute", ConnectOrder::kNeighbours, connectMinute});

}  // namespace
}  // namespace velmo
