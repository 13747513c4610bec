// Formula language: the start-up fills the function catalogue; the chart's
// indicator windows hand user formulas to the formula run; the formula
// manager is the registry's FrmMag1, which the chart's 自编公式 item (Ctrl+F4,
// a row of the system menu's) opens; the hidden 自编测试 item runs the
// sample formula.
#include <memory>

#include <QPointer>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/pane_canvas.h"
#include "formula/formula_manager.h"
#include "formula/formula_state.h"
#include "formula/forms/frm_mag1.h"
#include "formula/user_formula.h"
#include "platform/forms/screen_fit.h"

namespace velmo {
namespace {

struct FormulaParts {
  explicit FormulaParts(Wiring& wiring) : w(wiring) {}
  ~FormulaParts() { delete window.data(); }
  FormulaParts(const FormulaParts&) = delete;
  FormulaParts& operator=(const FormulaParts&) = delete;

  Wiring& w;
  formula::UserFormulaCache cache;
  std::unique_ptr<formula::FormulaManager> manager;
  // Wrong passwords in a row, counted across openings of the manager.
  std::shared_ptr<PasswordRetryDelay> passwordRetry = std::make_shared<PasswordRetryDelay>();
  QPointer<formula::FrmMag1> window;

  chart::frmKline* Chart() const { return w.chartHost ? w.chartHost->Window() : nullptr; }

  // Loaded on the first click (and after it was closed), else only brought forward.
  void OpenManager() {
    Workstation& ws = w.ws;
    if (!window) {
      manager = std::make_unique<formula::FormulaManager>(ws.Indicators, ws.Market.Settings, ws.Formula.Catalogue,
                                                          w.svc.root, w.svc.dialogs);
      manager->Changed = [this] { cache.Clear(); };
      manager->Retry = passwordRetry;
      window = new formula::FrmMag1(*manager);
      window->setAttribute(Qt::WA_DeleteOnClose);
      formula::LoadFunctionCatalogue(ws.Formula);
      window->Form_Load();
      // No place of its own: over the chart it was opened from.
      CentreOverOwner(*window);
    }
    window->ShowManager();
  }

  void RunUserFormula(int id, Canvas& pane, int curPane, const indicators::ChartView& view,
                      store::PaneLineValues& values) {
    const chart::frmKline* k = Chart();
    const formula::UserFormulaPanes panes{chart::PriceCanvas(k), chart::VolumeCanvas(k), &pane};
    formula::RunChartFormula(w.ws.Formula, cache, w.svc.root, w.ws.Market, w.ws.Indicators, id, panes, curPane, view,
                             values);
  }

  // 公式测试: the formula test over the K-line view's range.
  void TestFormula() { formula::RunFormulaTest(w.ws.Formula, indicators::ChartViewOf(w.ws.Market, w.klineView)); }
};

void connectFormula(Wiring& w) {
  w.startHooks.LoadFunctionCatalogue = [&f = w.ws.Formula] { formula::LoadFunctionCatalogue(f); };
}

void connectFormulaWindows(Wiring& w) {
  FormulaParts& p = w.Keep(std::make_unique<FormulaParts>(w));
  w.indicatorHooks.RunUserFormula = [&p](int id, Canvas& pane, int curPane, const indicators::ChartView& view,
                                         store::PaneLineValues& values) {
    p.RunUserFormula(id, pane, curPane, view, values);
  };
  // The test item exists but is never shown.
  w.ws.ChartCommands.SetVisible("Kmenu_IndexP", false);
  // The formula manager is this part's own window.
  w.windows.Add("FrmMag1", "formula", [&p] { p.OpenManager(); });
  // 自编公式 (Kmenu_Manag) opens the manager through the window registry.
  if (!w.chartHost) return;
  w.chartHost->Commands.Add("Kmenu_IndexP", "formula", {.Run = [&p] { p.TestFormula(); }});
}

const bool registered = RegisterConnectStep({"formula", ConnectOrder::kAnalysis, connectFormula});
// After the chart window's step, which makes the window's host.
const bool windows = RegisterConnectStep({"formula", ConnectOrder::kNeighbours, connectFormulaWindows});

}  // namespace
}  // namespace velmo
