// The quote table's page on a Qt surface: a full page redraw (hqdisp) and the
// live path of one received quote (band, cells), the latter also with the
// repaint of the window that shows it.  Goals as ratios to BM_PaintBaseline
// (floors_bench.cpp) in the same run: a page at most 7 times it, a row 0.28
// times.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: a page 0.69 ms, a row 20 us (67
// us with the repaint), against the baseline's 0.71 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/qt_bench_app.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/qt_canvas.h"
#include "quotes/display_list.h"
#include "quotes/quote_page.h"
#include "quotes/quotes_test_fixture.h"

namespace quote_page_bench {
namespace {

using namespace velmo;
using namespace velmo::quotes;

struct Page {
  testing_support::SmallMarket sm{400, 100, 520};
  ViewState v;
  QuotePage page;
  IndexStrip strip;
  QtCanvas hq{1280, 760, ScaleMode::Twips};
  QtCanvas zs{1280, 110, ScaleMode::Twips};
  QuotePageEnv env{hq, zs, v, sm.m, page, strip, 2};

  Page() {
    for (int r = sm.shFirst; r <= sm.shLast; ++r) {
      store::QuoteRec& q = sm.m.QuoteTable[r];
      q.Open = 10100, q.High = 10500, q.Low = 9900, q.Last = 10250 + r, q.Volume = 123456700;
      q.Amount = 1.2345e9f, q.BidPrice[0] = 10240, q.BidVol[0] = 120, q.AskPrice[0] = 10250, q.AskVol[0] = 80;
    }
    page.Layout.HqPic.Height = hq.ScaleHeight();
    page.Layout.HSc1.Height = 255;
    iteminit(env);
    chghqdisplx(v, sm.m, store::MarketCode::kShA, QuoteViewHooks{});
  }
};

void BM_hqdisp(benchmark::State& state) {
  bench::NeedQtApp();
  Page p;
  for (auto _ : state) hqdisp(p.env);
  state.SetItemsProcessed(state.iterations());
  state.counters["rows"] = p.v.VisibleRows;
}
BENCHMARK(BM_hqdisp)->Unit(benchmark::kMillisecond);

void BM_LiveRow(benchmark::State& state) {
  bench::NeedQtApp();
  Page p;
  hqdisp(p.env);
  for (auto _ : state) {
    hqonecls(p.env, 3);
    hqdspone(p.env, 3);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiveRow)->Unit(benchmark::kMicrosecond);

// The same row on a shown picture box, with the repaint that follows a
// receive tick (the event loop's pass that paints what the row marked).
void BM_LiveRowWithRepaint(benchmark::State& state) {
  bench::NeedQtApp();
  Page p;
  PictureBox box(nullptr, ScaleMode::Twips);
  box.resize(1280, 760);
  box.show();
  QCoreApplication::processEvents();
  QuotePageEnv env{box.canvas(), p.zs, p.v, p.sm.m, p.page, p.strip, 2};
  hqdisp(env);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    hqonecls(env, 3);
    hqdspone(env, 3);
    QCoreApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiveRowWithRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quote_page_bench
