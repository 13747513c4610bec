// The chart window's keyboard and its period and pane-arrangement menus: the
// key table, the period items with the period-cycle editor FrmCyc, the style,
// window-count, side-list and analysis-days items, the side list's scroll and
// click, and the K-line panes' paint order.  Runs after the neighbours' steps,
// so the key table sees every key first and hands on only those it does not
// know.
#include <memory>

#include <QPointer>
#include <QTextEdit>

#include "app/wiring.h"
#include "chart/chart_keys.h"
#include "chart/chart_periods.h"
#include "chart/chart_window.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_cyc.h"
#include "chart/pane_menus.h"
#include "chart/pane_paint.h"
#include "platform/forms/screen_fit.h"
#include "platform/forms/type_ahead.h"
#include "platform/rounding.h"
#include "store/quote_rows.h"

namespace velmo {
namespace {

struct CommandParts {
  explicit CommandParts(Wiring& wiring)
      : w(wiring), env(w.chartHost->Env()) {}
  Wiring& w;
  chart::ChartEnv env;
  chart::ChartCommandSeam cmd;
  QPointer<chart::FrmCyc> cyc;

  chart::frmKline* Window() const { return w.chartHost ? w.chartHost->Window() : nullptr; }

  // Runs `f` on the commands' environment while the chart window exists;
  // false when it does not.
  template <class F>
  bool With(F&& f) {
    bool ran = false;
    w.chartHost->Kline.With([&](chart::KlineWindow& kw) {
      quotes::ViewState& q = w.ws.Quotes;
      const chart::ChartCommandEnv k{env, kw.View, chart::ShownListRef{q.ShownList, q.ShownCount, q.ShownPos, q.ShownTop},
                                     cmd};
      f(k);
      ran = true;
    });
    return ran;
  }

  void OpenPeriodCycleEditor() {
    // A window of the chart's own: it goes when the chart window goes.
    if (!cyc) cyc = new chart::FrmCyc(w.ws.Market.Settings.PeriodCycle, Window());
    // A dialog with no place of its own: over the chart that asked for it.
    if (!cyc->isVisible()) CentreOverOwner(*cyc, Window());
    // Opened by Shift+F8: the keys typed on at once are the editor's.
    ShowInFront(*cyc);
  }
};

void connectCommandSeam(CommandParts& p) {
  Wiring& w = p.w;
  chart::ChartCommandSeam& c = p.cmd;
  c.ShowChartMode = [&w](int flag) {
    if (w.chartHost) w.chartHost->ShowChartMode(flag);
  };
  c.LayoutKline = [&p] {
    if (chart::frmKline* f = p.Window()) chart::f_init(p.env, *f);
  };
  c.CloseChart = [&w] {
    if (w.chartHost) w.chartHost->frmClose();
  };
  c.HideF10Text = [&p] {
    if (chart::frmKline* f = p.Window()) {
      f->F10Txt->clear();
      f->SetVisible(chart::Control::F10Txt, false);
    }
  };
  c.LoadLines = [&w] { w.chartHost->Pointer.LoadLines(); };
  c.DrawFloatChips = [&w](int bar) { w.chartHost->Kline.PaintOverlay(chart::kOverlayFloatChips, ClampToI16(bar)); };
  c.DrawHexagramPanel = [&w](int bar) {
    w.chartHost->Kline.PaintOverlay(chart::kOverlayHexagramPanel, ClampToI16(bar));
  };
  c.EraseIndicatorCursorLines = [&w] { w.chartHost->Kline.With(chart::EraseIndicatorCursorLines); };
  c.InputBox = [&w](std::string_view prompt) { return w.svc.dialogs.InputBox(prompt); };
  c.ShowCommandState = [&p] {
    if (chart::frmKline* f = p.Window()) f->ShowCommandState(p.w.ws.ChartCommands);
  };
  c.OpenPeriodCycleEditor = [&p] { p.OpenPeriodCycleEditor(); };
}

void connectChartKeys(Wiring& w) {
  if (!w.chartHost) return;
  CommandParts& p = w.Keep(std::make_unique<CommandParts>(w));
  connectCommandSeam(p);

  // 大盘指数 in the minute view takes the index record by its code.
  w.chartSeams.Store.SelectByCodeText = [&w] { store::SelectByCodeText(w.ws.Market); };

  chart::FrmKlineHooks& f = w.chartHost->FormHooks;
  w.chartHost->Keys.Add("chart", [&p](int keyCode, int shift) {
    bool handled = false;
    p.With([&](const chart::ChartCommandEnv& k) { handled = chart::ChartKeyDown(k, keyCode, shift); });
    return handled;
  });
  // A period item is checked while its period is the K-line view shown.
  Workstation& ws = w.ws;
  for (std::string_view item : chart::PeriodMenuItems()) {
    const std::optional<std::int16_t> period = chart::PeriodOfItem(item);
    Command row{.Run = [&p, item] {
      p.With([item](const chart::ChartCommandEnv& k) { (void)chart::PeriodMenuClick(k, item); });
    }};
    if (period)
      row.Checked = [&ws, code = *period] {
        return ws.Windows.MinuteChartFlag == 0 && ws.Market.Settings.CurPeriod == code;
      };
    w.chartHost->Commands.Add(item, "chart", std::move(row));
  }
  w.chartHost->Commands.AddEach(chart::PaneMenuItems(), "chart", [&p](std::string_view item) {
    p.With([item](const chart::ChartCommandEnv& k) { (void)chart::PaneMenuClick(k, item); });
  });
  f.selVSc_Change = [&p](int value) {
    p.With([value](const chart::ChartCommandEnv& k) { chart::selVSc_Change(k, value); });
  };
  f.selPic_MouseUp = [&p](double y, double textHeight) {
    p.With([y, textHeight](const chart::ChartCommandEnv& k) { chart::selPic_MouseUp(k, y, textHeight); });
  };
}

// After every neighbour's step at kNeighbours (the minute chart's and the
// indicator engine's keys among them).
const bool registered = RegisterConnectStep({"chart", ConnectOrder::kNeighbours + 1, connectChartKeys});

}  // namespace
}  // namespace velmo
