// A user formula drawn on every repaint: a 3-line formula over 250 visible
// bars of a 3,000-bar series, into a recording canvas.  "Repaint" is the
// paint with nothing changed (the kept values are drawn: no file read, no
// compile); "Changed" is the paint after the live bar moved (read, compile
// and evaluate anew).  Goal of the repaint: at most 50 times BM_PlainMa/10000
// (formula_bench.cpp, a plain running-sum average over 10,000 bars) in the
// same run.  Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no
// AVX-512, about 2.9 GHz), core 7 pinned, load 4 to 5: the repaint 137 us,
// the change 280 us, against the plain average's 19 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "formula/formula_file.h"
#include "formula/formula_test_fixture.h"
#include "formula/user_formula.h"
#include "platform/recording_canvas.h"
#include "store/bar_rec.h"

namespace user_formula_bench {
namespace {

using namespace velmo;

struct UserFormulaBench {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmo_user_formula_bench";
  DataRoot root{dir};
  std::vector<store::BarRec> bars = std::vector<store::BarRec>(3001);
  store::IndicatorTable table;
  formula::FormulaState fs;
  formula::UserFormulaCache cache;
  store::PaneLineValues values;
  RecordingCanvas pane{1000, 200};
  indicators::ChartView view;

  UserFormulaBench() {
    std::filesystem::create_directories(dir);
    std::uint32_t seed = 7;
    float close = 10;
    for (std::size_t i = 1; i < bars.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      close = std::max(1.0f, close + (static_cast<float>(seed >> 16 & 0xff) - 127.5f) / 1000.0f);
      bars[i] = {static_cast<std::int32_t>(20000000 + i), close - 0.05f, close + 0.1f, close - 0.1f, close, close,
                 static_cast<std::int32_t>(100000 + (seed >> 20)), 0};
    }
    formula::FormulaFile f;
    f.Text = "M=MA(CLOSE,20);\r\nUP:M+2*STD(CLOSE,20);\r\nMID:M;\r\nDN:M-2*STD(CLOSE,20);";
    (void)formula::WriteFormulaFile(root, "BAND", f);
    table.Entries[38] = formula::testing_support::UserEntry(38, "BAND", 3, 1);
    table.IndicatorLast = 38;
    formula::LoadFunctionCatalogue(fs);
    view.Bars = {bars, 3000};
    view.FirstBar = 2751;
    view.LastBar = 3000;
    view.Geometry.BarPitch = 4;
    view.Geometry.BodyHalfWidth = 1;
    view.Geometry.PaneTitleHeight = 16;
  }
  ~UserFormulaBench() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Paint() {
    pane.clear();
    formula::RunUserFormula(fs, cache, root, table, 38, {nullptr, nullptr, &pane}, 1, view, 1, values);
  }
};

void BM_UserFormulaRepaint(benchmark::State& state) {
  UserFormulaBench b;
  b.Paint();
  for (auto _ : state) {
    b.Paint();
    benchmark::DoNotOptimize(b.pane.ops().data());
  }
  state.counters["compiles"] = static_cast<double>(b.cache.Compiles);
}
BENCHMARK(BM_UserFormulaRepaint)->Unit(benchmark::kMicrosecond);

void BM_UserFormulaChanged(benchmark::State& state) {
  UserFormulaBench b;
  for (auto _ : state) {
    b.bars[3000].Close += 0.001f;
    b.Paint();
    benchmark::DoNotOptimize(b.pane.ops().data());
  }
}
BENCHMARK(BM_UserFormulaChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace user_formula_bench
