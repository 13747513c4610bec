// The selection dialog: an opening (the window, its catalogue rebuilt with
// the tree, its lists) and one "条件加入" (the description and its line in
// List2).  Goals as ratios to BM_PaintBaseline (floors_bench.cpp) in the same
// run: an opening at most 70 times it, an addition 1.4 times.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: an opening 1.6 ms, an addition
// 1.4 us, against the baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>
#include <QListWidget>

#include "bench/qt_bench_app.h"
#include "platform/dialogs.h"
#include "selection/forms/frm_sele.h"
#include "store/market.h"

namespace selection_dialog_bench {
namespace {

using namespace velmo;

struct SeleDialogBenchParts {
  store::Market market;
  DataRoot root{""};
  ScriptedDialogs dialogs;
  selection::SelDialogState state;
  store::CondCatalog catalogue;
  selection::SelEngine engine{1};
  selection::SelDialogHooks hooks;
  std::vector<selection::HexagramItem> hexagrams;

  SeleDialogBenchParts() {
    for (int n = 1; n <= 64; ++n) hexagrams.push_back({"卦名" + std::to_string(n), "卦辞卦辞卦辞卦辞卦辞卦辞"});
    hooks.HexagramNames = [this] { return hexagrams; };
  }
  selection::FrmSeleEnv Env() { return {state, catalogue, market, root, dialogs, engine, hooks, {}}; }
};

void BM_SeleDialogOpen(benchmark::State& st) {
  bench::NeedQtApp();
  SeleDialogBenchParts p;
  for (auto _ : st) {
    selection::FrmSele w(p.Env());
    w.Form_Load();
    benchmark::DoNotOptimize(w.TreeView1);
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_SeleDialogOpen)->Unit(benchmark::kMillisecond);

void BM_SeleDialogAdd(benchmark::State& st) {
  bench::NeedQtApp();
  SeleDialogBenchParts p;
  selection::FrmSele w(p.Env());
  w.Form_Load();
  int item = 0;
  for (auto _ : st) {
    if (p.state.Chosen.ChosenCount >= selection::kChosenMax) {
      st.PauseTiming();
      w.Form_Load();
      st.ResumeTiming();
    }
    p.state.CurCatItem = item;
    item = (item + 37) % 144;  // across the templates and the hexagram items
    w.Command1_Click();
  }
  benchmark::DoNotOptimize(w.List2->count());
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_SeleDialogAdd)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace selection_dialog_bench
