// The multi-stock view's live path and its layout, on real Qt surfaces:
//  - one received record of one minute pane, within the minute and the
//    scale (goal: 0.14, allocs_per_record 0);
//  - one receive tick in which each of nine minute panes gets a record and
//    one of them a new high (a full redraw), with the window's repaint
//    (goal: 11);
//  - Dg_init of nine minute panes of 240 minutes each (goal: 42);
//  - Dg_init of nine K-line panes of ten-year day files in the week period
//    (goal: 70);
//  - one step of the shared cursor over nine panes (goal: 1.4).
// Each goal is the most it may take in times BM_PaintBaseline
// (floors_bench.cpp) measured in the same run.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: 5.1 us, 1.24 ms (1.06 ms CPU),
// 2.7 ms, 2.4 ms and 6.6 us, against the baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include "bench/qt_bench_app.h"

#include <QApplication>
#include <filesystem>
#include <memory>
#include <vector>

#include "alloc_count.h"
#include "multistock/forms/frm_dgpk.h"
#include "multistock/multistock_test_fixture.h"
#include "multistock/pane_painter.h"
#include "platform/forms/qt_canvas.h"
#include "multistock/pane_cursor.h"
#include "store/bars.h"
#include "store/day_file.h"
#include "store/minute_line.h"

namespace multistock_bench {
namespace {

using namespace velmo;
using namespace velmo::multistock;

// A day of 240 minutes wandering around `base`.
std::vector<std::int32_t> msBenchDay(std::int32_t base, int seed) {
  std::vector<std::int32_t> prices;
  std::int32_t p = base;
  for (int i = 0; i <= 240; ++i) {
    p += ((i * 7919 + seed * 31) % 11) * 4 - 20;
    prices.push_back(p);
  }
  return prices;
}

void BM_MsNewdgDynaPOnePane(benchmark::State& state) {
  bench::NeedQtApp();
  multistock::testing::Fixture<QtCanvas> f;
  f.pane(0).Resize(420, 330);
  // The window's labels keep what they show and set only what changed; the
  // fixture's log would copy every text.
  f.labels = PaneLabels{};
  multistock::testing::RecordDay(f.market, 2, msBenchDay(10000, 1));
  f.Show(0, 2);
  gPic_lab(f.view, 0);
  store::LoadPaneMinuteLine(f.market, 0);
  dgDynaP(f.view, 0);
  store::QuoteRec& q = f.market.QuoteTable[2];
  const std::int32_t mid = (q.High + q.Low) / 2;
  std::int64_t k = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    ++k;
    q.Last = mid + ((k & 1) ? 20 : -20);
    q.Volume += 100;
    newdgDynaP(f.view, 0);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_record"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MsNewdgDynaPOnePane)->Unit(benchmark::kMicrosecond);

// The window over twelve securities with a day of minutes each, nine panes.
struct MsBenchWindow : multistock::testing::WindowMarket {
  std::unique_ptr<FrmDgpk> w;

  MsBenchWindow() : WindowMarket(12) {
    for (int r = 1; r <= 12; ++r) {
      multistock::testing::RecordDay(market, r, msBenchDay(r == 1 ? 1500000 : 10000, r));
    }
    market.Panes.PaneCount = 9;
    FrmDgpkHooks h;
    h.ShownList = [this] { return ShownListView{list, 12, 0}; };
    w = std::make_unique<FrmDgpk>(market, windows, state, root, h);
    w->Form_Load();
    w->show();
    QApplication::processEvents();
  }
};

void BM_MsReceiveTickNinePanes(benchmark::State& state) {
  bench::NeedQtApp();
  MsBenchWindow b;
  std::int64_t k = 0;
  for (auto _ : state) {
    ++k;
    for (int pane = 0; pane < 9; ++pane) {
      store::QuoteRec& q = b.market.QuoteTable[b.market.Panes.PaneQuoteIdx[static_cast<std::size_t>(pane)]];
      if (pane == k % 9) {
        q.Last = q.High = q.High + 1;  // a new high: this pane is drawn anew
      } else {
        q.Last = (q.High + q.Low) / 2 + ((k & 1) ? 10 : -10);
      }
      q.Volume += 100;
      b.w->newdgDynaP(pane);
    }
    QApplication::processEvents();  // the tick's one repaint
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MsReceiveTickNinePanes)->Unit(benchmark::kMillisecond);

void BM_MsDgInitNineMinutePanes(benchmark::State& state) {
  bench::NeedQtApp();
  MsBenchWindow b;
  for (auto _ : state) b.w->Dg_init();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MsDgInitNineMinutePanes)->Unit(benchmark::kMillisecond);

// The same window over ten years of day bars per security (2,500 files'
// bars each), K-line panes in the week period.
struct MsBenchKlineWindow : multistock::testing::WindowMarket {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmo_ms_kline_bench";
  DataRoot days{dir};
  std::unique_ptr<FrmDgpk> w;

  MsBenchKlineWindow() : WindowMarket(12) {
    std::filesystem::remove_all(dir);
    std::vector<store::BarRec> bars;
    for (int i = 0; i < 2500; ++i) {
      const float o = 10 + static_cast<float>((i * 7919) % 300) / 100, c = 10 + static_cast<float>((i * 104729) % 300) / 100;
      const std::int32_t date = 20100101 + (i / 240) * 10000 + ((i / 20) % 12) * 100 + i % 20;
      bars.push_back(store::BarRec{date, o, std::max(o, c) + 0.2f, std::min(o, c) - 0.2f, c, 0, 100000 + i, 0});
    }
    for (int r = 1; r <= 12; ++r) {
      const store::QuoteRec& q = market.QuoteTable[r];
      const auto path = store::BarFilePath(store::BarFileKind::Day, q.MarketCode, store::CodeText(q.Code));
      if (!path) continue;
      if (auto file = days.ResolveForWrite(*path)) (void)store::WriteBarFile(*file, bars);
    }
    market.DataDate = 20200101;
    market.Panes.PaneCount = 9;
    market.Settings.CurPeriod = store::ChartPeriod::kWeek;
    windows.MinuteChartFlag = 0;
    FrmDgpkHooks h;
    h.ShownList = [this] { return ShownListView{list, 12, 0}; };
    w = std::make_unique<FrmDgpk>(market, windows, state, days, h);
    w->Form_Load();
    w->show();
    QApplication::processEvents();
  }
  ~MsBenchKlineWindow() {
    w.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_MsDgInitNineKlinePanesWeek(benchmark::State& state) {
  bench::NeedQtApp();
  MsBenchKlineWindow b;
  for (auto _ : state) b.w->Dg_init();
  state.counters["bars_pane0"] = b.market.Panes.PaneLength[0];
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MsDgInitNineKlinePanesWeek)->Unit(benchmark::kMillisecond);

void BM_MsCursorStepNinePanes(benchmark::State& state) {
  bench::NeedQtApp();
  MsBenchKlineWindow b;
  b.w->dgMoveCur(1);
  std::int64_t k = 0;
  for (auto _ : state) {
    b.w->dgMoveCur((++k / 20) & 1);  // twenty slots left, twenty right
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MsCursorStepNinePanes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace multistock_bench
