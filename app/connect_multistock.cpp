// The multi-stock view FrmDgpk: opened by the chart's 多股走势 and its
// toolbar's button 3 (through the window registry), refreshed by the receive
// loop while it is in front, reached by the keyboard wizard for the selected
// pane, and given the focus back by the status strip.  One window at a time;
// every opening runs its load afresh.
#include <QPointer>
#include <algorithm>
#include <memory>

#include "app/wiring.h"
#include "platform/forms/front_windows.h"
#include "platform/forms/type_ahead.h"
#include "multistock/forms/frm_dgpk.h"
#include "multistock/strip_focus.h"
#include "quotes/forms/frm_hq.h"
#include "receive/forms/vm_mform.h"
#include "store/index_bars.h"
#include "store/minute_line.h"

namespace velmo {
namespace {

// The view as the receive loop sees it: nothing while the window is closed.
struct MultiStockParts final : receive::MultiStockView {
  explicit MultiStockParts(Wiring& wiring) : w(wiring) {}
  // The window refers to the parts and the workstation: it goes first.
  ~MultiStockParts() override { delete window.data(); }
  Wiring& w;
  multistock::MultiStockState state;
  QPointer<multistock::FrmDgpk> window;

  void newdgDynaP(int pane) override {
    if (window) window->newdgDynaP(pane);
  }
  void dgDspNewHq(int pane) override {
    if (window) window->dgDspNewHq(pane);
  }
  // Each pane's security loaded again and drawn in the view's mode, as the
  // keyboard wizard draws a pane it gives a security: the panes keep their
  // securities.
  void CatchUp() override {
    if (!window) return;
    store::Market& m = w.ws.Market;
    const int panes = std::clamp(m.Panes.PaneCount, 0, multistock::kMaxPanes);
    for (int k = 0; k < panes; ++k) {
      window->gPic_lab(k);
      if (w.ws.Windows.MinuteChartFlag == -1) {
        store::LoadPaneMinuteLine(m, k);
        window->dgDynaP(k);
      } else {
        store::LoadPaneKline(m, w.svc.root, m.Settings.CurPeriod, static_cast<std::int16_t>(k));
        window->dgKline(k);
      }
    }
  }

  multistock::FrmDgpkHooks Hooks() {
    multistock::FrmDgpkHooks h;
    h.ShownList = [this] {
      const quotes::ViewState& v = w.ws.Quotes;
      return multistock::ShownListView{v.ShownList, v.ShownCount, v.ShownTop};
    };
    h.OpenKeyWizard = [this](int key) { w.stripEvents.OpenKeyWizard(key, 0); };
    h.hqdisp = [this] {
      if (w.hq) w.hq->hqdisp();
    };
    h.ShowChartMode = [this](int flag) { w.chart.ShowChartMode(flag); };
    h.ShowChart = [this] { w.chart.Show(); };
    h.StripHeight = [this] { return w.strip ? w.strip->frameGeometry().height() : 0; };
    return h;
  }

  void Open() {
    if (!window) {
      window = new multistock::FrmDgpk(w.ws.Market, w.ws.Windows, state, w.svc.root, Hooks());
      window->setAttribute(Qt::WA_DeleteOnClose);
      window->Form_Load();
    }
    // The window takes every key itself; those typed on at once after the
    // key that opened it (Down for a pane, a code, PgDn) are its own.
    window->show();
    window->setFocus();
    ShowInFront(*window);
  }
};

void connectMultiStock(Wiring& w) {
  MultiStockParts& p = w.Keep(std::make_unique<MultiStockParts>(w));
  w.windows.Add("FrmDgpk", "multistock", [&p] { p.Open(); });
  w.front.MultiStock = &p;
  if (w.frontWindows)
    w.frontWindows->Add([&p](const QWidget* win) {
      return win && win == p.window.data() ? store::ActiveViewOf::kMultiStock : 0;
    });

  quotes::KeyWizardHooks& k = w.wizardHooks;
  k.CloseMultiStock = [&p] {
    if (p.window) p.window->close();
  };
  k.gPic_lab = [&p](int pane) {
    if (p.window) p.window->gPic_lab(pane);
  };
  k.dgDynaP = [&p](int pane) {
    if (p.window) p.window->dgDynaP(pane);
  };
  k.dgKline = [&p](int pane) {
    if (p.window) p.window->dgKline(pane);
  };

  // The strip gives the focus back to the view while it is in front; other
  // windows stay with the step before.
  w.stripEvents.FocusWindow = [&p, before = w.stripEvents.FocusWindow](int activeView) {
    multistock::StripFocus(activeView, before, [&p] {
      if (!p.window) return;
      p.window->activateWindow();
      p.window->setFocus();
    });
  };
}

const bool registered = RegisterConnectStep({"multistock", ConnectOrder::kNeighbours, connectMultiStock});

}  // namespace
}  // namespace velmo
