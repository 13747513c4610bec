// The chart window's toolbar, the analysis menu's overlay switches, the
// classic-analysis panels and the average-line editor: the window's menu
// items and buttons reach them, and the K-line redraw's point-and-figure step
// goes through the panel's own values.
#include <memory>

#include <QPointer>

#include "app/wiring.h"
#include "platform/rounding.h"
#include "chart/chart_overlay_menu.h"
#include "chart/chart_panels.h"
#include "chart/chart_switches.h"
#include "chart/chart_toolbar.h"
#include "chart/forms/chart_panels_qt.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_avg_set.h"
#include "chart/kline_cursor.h"
#include "chart/kline_glyphs.h"
#include "platform/forms/screen_fit.h"
#include "platform/forms/type_ahead.h"

namespace velmo {
namespace {

struct ToolbarParts {
  ToolbarParts(chart::ChartEnv e, Wiring& w)
      : env(e), tools{env, w.chartHost->Kline.State, w.chartHost->Kline, state, w.toolSeams} {}
  chart::ChartEnv env;
  chart::ToolsState state;
  chart::ToolsEnv tools;
  QPointer<chart::ChartPanelsQt> panels;
  QPointer<chart::FrmAvgSet> avgSet;
};

// The panels' controls of the window now up (made with it), or nullptr.
chart::ChartPanelsQt* PanelsOf(Wiring& w, ToolbarParts& p) {
  chart::frmKline* f = w.chartHost->Window();
  if (f == nullptr) return nullptr;
  if (!p.panels || p.panels->Window() != f) p.panels = new chart::ChartPanelsQt(*f, p.tools);
  return p.panels.data();
}

using PanelOpener = void (*)(const chart::ToolsEnv&, chart::ChartForm&, chart::ToolsForm&);
struct PanelItem {
  const char* Item;
  PanelOpener Open;
};
constexpr PanelItem kPanelItems[] = {
    {"Kmenu_OXpic", chart::Kmenu_OXpic_Click}, {"Kmenu_NClock", chart::Kmenu_NClock_Click},
    {"F71Line", chart::F71Line_Click},         {"Kmenu_Roll", chart::Kmenu_Roll_Click},
    {"Kmenu_yffb", chart::Kmenu_yffb_Click},
};

void connectToolbar(Wiring& w) {
  if (w.chartHost == nullptr) return;
  ToolbarParts& p = w.Keep(std::make_unique<ToolbarParts>(
      w.chartHost->Env(),
      w));
  chart::ChartWindowHost& host = *w.chartHost;

  // The window's panels exist with it; without either an item does nothing.
  const auto withPanels = [&w, &p](auto step) {
    return [&w, &p, step] {
      chart::frmKline* f = w.chartHost->Window();
      if (chart::ChartPanelsQt* panels = PanelsOf(w, p); f != nullptr && panels != nullptr) step(*f, *panels);
    };
  };
  host.Commands.Add("Kmenu_ToolBar", "toolbar", {.Run = withPanels([&p](chart::frmKline& f, chart::ChartPanelsQt&) {
                                                   chart::Kmenu_ToolBar_Click(p.tools, f);
                                                 }),
                                                 .Checked = chart::SwitchMarkReader(p.env, "Kmenu_ToolBar")});
  for (const PanelItem& i : kPanelItems) {
    host.Commands.Add(i.Item, "toolbar", {.Run = withPanels([&p, open = i.Open](chart::frmKline& f,
                                                                                 chart::ChartPanelsQt& panels) {
                        open(p.tools, f, panels);
                      })});
  }
  chart::AddOverlayCommands(host.Commands, p.tools, "toolbar");
  host.Buttons.Add("toolbar", [&w, &p](int button) {
    chart::frmKline* f = w.chartHost->Window();
    chart::ChartPanelsQt* panels = PanelsOf(w, p);
    return f != nullptr && panels != nullptr && chart::ToolbarButtonTaken(p.tools, *f, *panels, button);
  });

  // The redraw of a chart with the accumulation table on: the table stands
  // where the menu item puts it, on the panes as they are now laid out, and
  // a hidden one is shown there with its 关闭 and the focus.
  host.Kline.Hooks.ShowPicOX = [&w, &p] {
    chart::frmKline* f = w.chartHost->Window();
    chart::ChartPanelsQt* panels = PanelsOf(w, p);
    if (f == nullptr || panels == nullptr) return;
    if (f->IsVisible(chart::Control::PicOX)) {
      chart::PlaceVolAccumTable(*f, *panels);
    } else {
      chart::ShowVolAccumPanel(*f, *panels);
    }
  };

  // The redraw's point-and-figure step: base and box anew from the range.
  host.Kline.Overlays.Add(chart::OverlayRow(chart::kOverlayOXChart, [&w, &p](const chart::OverlayFrame&) {
    chart::frmKline* f = w.chartHost->Window();
    if (chart::ChartPanelsQt* panels = PanelsOf(w, p); f != nullptr && panels != nullptr)
      chart::RedrawOXChart(p.tools, *f, *panels);
  }));

  // The rules behind the bottom-signal glyphs, in their order (each runs once
  // its subsystem has connected it).
  w.toolSeams.CalcBottomSignals = [&w] { store::CalcBottomSignals(w.kline); };
  w.toolSeams.CalcRiskWarning = [&w] { store::CalcRiskWarning(w.kline); };

  // The K-line view's glyph painters and its selected-bar cursor: a command
  // that moves CursorBar takes the old line away and draws the new one.
  w.toolSeams.DrawBottomSignals = [&w](std::int16_t first, std::int16_t last, int mode) {
    w.chartHost->Kline.With([&](chart::KlineWindow& v) { chart::DrawBottomSignals(v, first, last, ClampToI16(mode)); });
  };
  w.toolSeams.DrawRiskWarnings = [&w](std::int16_t first, std::int16_t last, int mode) {
    w.chartHost->Kline.With(
        [&](chart::KlineWindow& v) { chart::DrawRiskWarnings(v, w.klineSignals, first, last, ClampToI16(mode)); });
  };
  w.toolSeams.DrawCursorLine = [&w] {
    chart::KlineView& kline = w.chartHost->Kline;
    kline.With([&](chart::KlineWindow& v) {
      chart::EraseCursorLines(v, kline.Cursor);
      chart::DrawCursorLines(v, kline.Cursor, v.View.CursorBar);
    });
  };

  w.toolSeams.ShowAvgSet = [&w, &p] {
    if (!p.avgSet) {
      p.avgSet = new chart::FrmAvgSet(
          w.ws.Market.Settings, w.svc.dialogs, [&w] { return int{w.ws.Market.Settings.CurPeriod}; },
          [&w] { w.chartHost->Kline.Draw(); }, w.chartHost->Window());
    }
    // No place of its own: centred over the chart it is opened from.
    if (!p.avgSet->isVisible()) CentreOverOwner(*p.avgSet);
    // Opened by Ctrl+F2: the keys typed on at once are the dialog's.
    ShowInFront(*p.avgSet);
  };
}

// After the K-line view's step, whose state and redraw it uses.
const bool registered = RegisterConnectStep({"toolbar", ConnectOrder::kNeighbours, connectToolbar});

}  // namespace
}  // namespace velmo
