// The selection dialog's parameter panel: DispSel of one item (the prologue,
// the sentence drawn, the boxes placed and bound, the controls shown) with
// the repaint of the panel; goal under 2 ms for any type.  Argument: the
// condition type.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <QApplication>

#include "bench/qt_bench_app.h"
#include "platform/dialogs.h"
#include "selection/forms/frm_sele.h"
#include "selection/panels/frm_panel.h"
#include "selection/panels/panel_test_support.h"
#include "store/market.h"

namespace sel_panels_bench {
namespace {

using namespace velmo;

struct PanelBenchDialog {
  store::Market market;
  DataRoot root{""};
  ScriptedDialogs dialogs;
  selection::SelDialogState state;
  store::CondCatalog catalogue;
  selection::SelEngine engine{1};
  selection::SelDialogHooks hooks;
  selection::FrmSele w{{state, catalogue, market, root, dialogs, engine, hooks, {}}};

  PanelBenchDialog() {
    selection::AttachPanel(w, state, catalogue);
    w.Form_Load();
    w.show();
    QApplication::processEvents();
  }
  int IndexOf(int type) const { return std::max(0, selection::testing_support::IndexOfType(catalogue, type)); }
};

void BM_SelPanelDispSel(benchmark::State& st) {
  bench::NeedQtApp();
  PanelBenchDialog d;
  const int index = d.IndexOf(static_cast<int>(st.range(0)));
  // Another item between two, so every pass moves and refills the boxes.
  const int other = d.IndexOf(st.range(0) == 13 ? 0 : 13);
  selection::FrmSelePanel& panel = *selection::PanelOf(d.w);
  bool flip = false;
  for (auto _ : st) {
    d.state.CurCatItem = flip ? other : index;
    panel.DispSel(d.state.CurCatItem);
    d.w.Dpic->repaint();
    flip = !flip;
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_SelPanelDispSel)->Arg(0)->Arg(1)->Arg(9)->Arg(13)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sel_panels_bench
