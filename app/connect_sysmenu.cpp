// The chart window's system menu, outside pickers, order-book menu, indicator
// chooser FrmTech, the indicator windows' pop-ups with the quick panel and
// 技术指标叠加; and the guard that turns chart commands away while a day job
// runs (open or close of day, the financial update, a selection run), so
// none of them re-enters the job from its progress pump.
#include <cstdio>
#include <memory>

#include <QCursor>
#include <QMenu>
#include <QPointer>

#include "app/wiring.h"
#include "chart/chart_orderbook.h"
#include "chart/chart_pickers.h"
#include "chart/chart_system_menu.h"
#include "chart/chart_window.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_tech.h"
#include "chart/forms/quick_panel_qt.h"
#include "chart/indicator_popups.h"
#include "platform/events.h"
#include "platform/twips.h"

namespace velmo {
namespace {

struct SysMenuParts {
  SysMenuParts(Wiring& wiring, chart::ChartEnv e)
      : w(wiring),
        env(e),
        system{env, *w.dayEnv, w.svc.driver, {w.ws.RecvDay, w.ws.Receive.RecvDay}, launcher},
        pickers{env, w.svc.root, launcher, [&c = w.svc.clock] { return c.Today(); }},
        book{env} {}

  Wiring& w;
  chart::ChartEnv env;
  quotes::ProgramLauncher launcher;
  chart::ChartSystemEnv system;
  chart::PickerEnv pickers;
  chart::OrderBookEnv book;
  chart::QuickPanel quick;
  std::unique_ptr<chart::QuickPanelControls> quickControls;
  QPointer<chart::FrmTech> tech;

  chart::frmKline* Window() const { return w.chartHost ? w.chartHost->Window() : nullptr; }

  // The K-line view's last full redraw as the indicator windows read it.
  indicators::ChartView View() const {
    indicators::ChartView v;
    if (!w.klineView.KlineView(v)) v.CursorBar = -1;
    return v;
  }
  // The selected bar's visible position for the titles (past the range
  // without one: the titles then show the last visible bar).
  int TitlePosition() const {
    const indicators::ChartView v = View();
    return v.CursorBar > 0 ? v.CursorBar - v.FirstBar + 1 : -1;
  }

  void ShowState() {
    if (chart::frmKline* win = Window()) win->ShowCommandState(w.ws.ChartCommands);
  }

  void OpenTech(chart::TechMode mode) {
    if (tech) tech->close();
    tech = new chart::FrmTech(env, w.ws.Indicators, mode, Window());
    tech->show();
    tech->raise();
    tech->activateWindow();
  }

  void ShowQuickPanel() {
    if (quickControls) quickControls->Show(quick);
  }

  void OpenQuickPanel() {
    chart::frmKline* win = Window();
    if (!win) return;
    const int pane = w.ws.Chart.CurPane;
    if (!chart::RightChgPara_Click(quick, env, View().DrawPeriod)) return;
    if (pane >= 1 && pane <= 4) {
      chart::PlaceQuickPanel(quick, win->Geometry().picA[static_cast<std::size_t>(pane - 1)],
                             static_cast<float>(TwipsToPixels(chart::kQuickPanelWidthTwips)),
                             static_cast<float>(TwipsToPixels(chart::kQuickPanelHeightTwips)));
    }
    ShowQuickPanel();
  }

  void Relayout() {
    if (chart::frmKline* win = Window()) chart::reKline(env, *win);
  }

  // The right button's release in picA(i): the list built afresh, or the
  // command menu, at the pointer.
  void PaneMouseUp(int i, int button, double y) {
    chart::frmKline* win = Window();
    if (!win) return;
    const chart::PanePopup popup =
        chart::picA_MouseUp(env, i, button, static_cast<float>(y), View().Geometry.PaneTitleHeight);
    if (popup == chart::PanePopup::None) return;
    if (popup == chart::PanePopup::IndicatorList) win->FillIndicatorPopup(chart::IndicatorPopupCaptions(w.ws.Indicators));
    win->ShowCommandState(w.ws.ChartCommands);
    if (QMenu* m = win->MenuNamed(popup == chart::PanePopup::IndicatorList ? "kmenu_pop" : "KmuRight"))
      m->popup(QCursor::pos());
  }

  void Created(chart::frmKline& win) {
    // 指标用法说明 has no action and is never shown.
    w.ws.ChartCommands.SetVisible("RightParaPro", false);
    win.ShowCommandState(w.ws.ChartCommands);
    for (int i = 0; i < 4; ++i) {
      PictureBox* box = win.picA[static_cast<std::size_t>(i)];
      box->Click = [this, i] { chart::picA_Click(env, i); };
      box->DblClick = [this, i] { chart::picA_Click(env, i); };
      box->MouseUp = [this, i](int button, int, double, double y) { PaneMouseUp(i, button, y); };
    }
    quick = chart::QuickPanel{};
    quickControls = std::make_unique<chart::QuickPanelControls>(win);
    quickControls->TextChanged = [this](int p, const std::string& text) { chart::pTxt_Change(quick, env, p, text); };
    quickControls->Ok = [this] {
      chart::pCmdok_Click(quick, w.ws.Indicators, env, TitlePosition());
      ShowQuickPanel();
    };
    quickControls->Esc = [this] {
      chart::pCmdEsc_Click(quick, env);
      ShowQuickPanel();
    };
  }

  // The indicator pop-up's run-time items KmPop(1), KmPop(2), ...
  void IndicatorPopupClick(std::string_view item) {
    const int k = std::atoi(std::string(item.substr(6)).c_str());
    if (k < 1) return;
    chart::KmPop_Click(env, k, TitlePosition());
    ShowState();
  }

  // The items of this step: the indicator windows' pop-ups and chooser, then
  // the system menu's, the pickers' and the order book's.
  static std::vector<std::string_view> Items() {
    std::vector<std::string_view> items{"Kmenu_paraSel", "Kmenu_ParaAdd", "RightChgPara",
                                        "RightAddWin",   "RightDelWin",   "RightAddSel"};
    for (const auto& more : {chart::ChartSystemItems(), chart::PickerItems(), chart::OrderBookItems()})
      items.insert(items.end(), more.begin(), more.end());
    return items;
  }
  void MenuClick(std::string_view item) {
    if (item == "Kmenu_paraSel") {
      OpenTech(chart::TechMode::Pane);
    } else if (item == "Kmenu_ParaAdd") {
      chart::Kmenu_ParaAdd_Click(env, [this] { OpenTech(chart::TechMode::Overlay); });
    } else if (item == "RightChgPara") {
      OpenQuickPanel();
    } else if (item == "RightAddWin" || item == "RightDelWin") {
      chart::ChangeIndicatorWindows(env, item == "RightAddWin" ? +1 : -1, [this] { Relayout(); });
    } else if (item == "RightAddSel") {
      chart::RightAddSel_Click(env, w.svc.root, w.ws.Quotes.OwnListNo);
    } else if (!chart::ChartSystemCommand(system, item) && !chart::PickerCommand(pickers, item) &&
               !chart::OrderBookCommand(book, item)) {
      return;
    }
    ShowState();
  }
};

void connectSysMenu(Wiring& w) {
  if (!w.chartHost || !w.dayEnv) return;
  SysMenuParts& p = w.Keep(std::make_unique<SysMenuParts>(
      w, w.chartHost->Env()));
  chart::ChartWindowHost& host = *w.chartHost;
  p.system.CloseChart = [&host] { host.frmClose(); };
  p.pickers.Log = [](std::string_view line) {
    std::fprintf(stderr, "velmo: %.*s\n", static_cast<int>(line.size()), line.data());
  };
  p.book.CursorBar = [&p] { return p.View().CursorBar; };
  p.book.HidePanelTracker = [&p] {
    if (chart::frmKline* win = p.Window()) win->SetVisible(chart::Control::PakPic, false);
  };
  host.Created = [&p, next = host.Created](chart::frmKline& win) {
    next(win);
    p.Created(win);
  };
  host.Commands.AddFamily("KmPop(", "sysmenu", [&p](std::string_view item) { p.IndicatorPopupClick(item); });
  // An item that opens another part's window is enabled while the registry has it.
  for (std::string_view item : SysMenuParts::Items())
    host.Commands.Add(item, "sysmenu",
                      {.Run = [&p, item] { p.MenuClick(item); },
                       .Enabled = chart::WindowItemReader(w.chartSeams.Windows, item)});
}

// Asked first of the chart's commands, keys and toolbar buttons: while a day
// job pumps events, they do nothing.
void connectDayJobGuard(Wiring& w) {
  if (!w.chartHost) return;
  chart::ChartWindowHost& host = *w.chartHost;
  host.Commands.RefuseWhile([] { return JobRunning::Active(); });
  host.Keys.Add("sysmenu", [](int, int) { return JobRunning::Active(); });
  host.Buttons.Add("sysmenu", [](int) { return JobRunning::Active(); });
}

const bool registered = RegisterConnectStep({"sysmenu", ConnectOrder::kNeighbours, connectSysMenu});
const bool guarded = RegisterConnectStep({"sysmenu", 90, connectDayJobGuard});

}  // namespace
}  // namespace velmo
