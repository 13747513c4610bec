// The selection dialog's parameter panel: DispSel of one item (the prologue,
// the sentence drawn, the boxes placed and bound, the controls shown) with
// the repaint of the panel; goal at most 2.8 times BM_PaintBaseline
// (floors_bench.cpp) in the same run, for any type.  Argument: the condition
// type.  Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no
// AVX-512, about 2.9 GHz), core 7 pinned, load 4 to 5: 0.31 to 0.40 ms,
// against the baseline's 0.71 ms.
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
