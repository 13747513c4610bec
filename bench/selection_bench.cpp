// The selection run over the whole market: 5,000 securities with ten years of
// day bars each (some 2,500 bars), a list of five conditions of the average,
// trend and pattern families on day and week bars, warm file cache.  Goals,
// as ratios to the plain read of the same day files at the same thread count
// (BM_PlainReadDayFiles5000Securities) in the same run: on 8 threads at most
// 30 times it, at least 5 times the speed of one thread (the two are measured
// side by side), and no allocation per security after the first run
// (allocs/run is the same over 2,500 and 5,000 securities); the same with
// five indicator tests, at most 60 times.  Items are securities; cpu_ms/run
// is the work of all threads, so on a machine shared with other work the real
// time over it shows the cores the run got.
// Measured on an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512, about 2.9 GHz) at
// load 1.4: 147 ms on 1 thread, 20.3 ms on 8 (7.2 times), against 60 and 10.3
// ms for the plain reads; the indicator list 92 and 13.9 ms (6.6 times), the
// panel list 139 and 20.3 ms (6.8 times).  2026-12-17, one thread on core 7,
// load 4 to 5: the list 153 ms, the indicator list 99 ms, selectFb 91 ms, the
// chip peak 276 ms, the panel list 155 ms, against the plain reads' 68 ms;
// one security's five indicator tests 2.1 us against BM_PlainReadDayFile's
// 9.1 us; SelectC 90 us against BM_SortFloor's 0.20 ms.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/plain_read.h"
#include "bench/plain_write.h"
#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/record_file.h"
#include "selection/sel_combined.h"
#include "selection/sel_dispatch.h"
#include "selection/sel_run.h"
#include "store/bar_rec.h"
#include "store/day_file.h"
#include "store/market.h"
#include "store/pak_rec.h"

namespace selection_bench {
namespace {

using namespace velmo;
using namespace velmo::store;

constexpr int kSecurities = 5000;

struct SelectionMarket {
  std::filesystem::path dir;
  DataRoot root{""};
  Market m;

  SelectionMarket() {
    dir = std::filesystem::temp_directory_path() / ("velmo_selection_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    root = DataRoot(dir);
    m.QuoteTable.Create(kSecurities + 10);
    const std::int32_t dataDate = 20260105;
    std::vector<std::int32_t> days;
    for (std::int64_t d = DaysFromDate(20160104); d < DaysFromDate(dataDate); ++d) {
      const int wd = WeekdayOf(DateFromDays(d));
      if (wd != 1 && wd != 7) days.push_back(DateFromDays(d));
    }
    std::vector<std::byte> image(days.size() * kBarRecSize);
    for (int row = 1; row <= kSecurities; ++row) {
      const bool sh = row % 2 == 1;
      QuoteRec& q = m.QuoteTable[row];
      q.Code = sh ? 600000 + row : row;
      q.MarketCode = sh ? MarketCode::kShA : MarketCode::kSzA;
      q.Slot = static_cast<std::int16_t>(row);
      SetQuoteName(q, "股票");
      q.FloatShares = 20000 + (row % 50) * 1000;  // 200 to 690 million shares
      std::uint32_t seed = 7919u * static_cast<std::uint32_t>(row);
      const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
      float close = 5.0f + static_cast<float>(row % 40);
      for (std::size_t i = 0; i < days.size(); ++i) {
        BarRec b;
        b.Date = days[i];
        b.Open = close;
        close = std::max(1.0f, close * (1.0f + (static_cast<float>(next() % 801) - 400.0f) / 10000.0f));
        b.Close = close;
        b.High = std::max(b.Open, b.Close) * (1.0f + static_cast<float>(next() % 200) / 10000.0f);
        b.Low = std::min(b.Open, b.Close) * (1.0f - static_cast<float>(next() % 200) / 10000.0f);
        b.Average = (b.High + b.Low) / 2;
        b.Volume = 100000 + static_cast<std::int32_t>(next()) * 20;
        encodeBarRec(b, std::span(image).subspan(i * kBarRecSize).first<kBarRecSize>());
      }
      const float last = close * 1.01f;
      q.PrevClose = static_cast<std::int32_t>(close * 1000);
      q.Open = q.PrevClose;
      q.Last = static_cast<std::int32_t>(last * 1000);
      q.High = q.Last + 50;
      q.Low = q.Open - 50;
      q.Volume = 200000;
      q.Amount = 200000 * last;
      const auto sys = BarFilePath(BarFileKind::Day, q.MarketCode, CodeText(q.Code));
      const auto path = root.ResolveForWrite(*sys);
      if (!path || !bench::PlainWrite(*path, image)) {
        std::fprintf(stderr, "cannot write %s\n", sys->c_str());
        std::abort();
      }
    }
    m.QuoteCount = m.SortedCount = kSecurities;
    m.DataDate = dataDate;
    m.DayClosed = 1;
  }
  // One year of panel records per security (written on first use).
  void WritePanelRecords() {
    if (pakWritten) return;
    pakWritten = true;
    std::vector<std::byte> image(250 * kPakRecSize);
    for (int row = 1; row <= kSecurities; ++row) {
      const QuoteRec& q = m.QuoteTable[row];
      for (int i = 0; i < 250; ++i) {
        PakRec r;
        r.Date = DateFromDays(DaysFromDate(m.DataDate) - 365 + i * 365 / 250);
        r.Volume = 1000000;
        r.Strength = (row * 31 + i * 17) % 2001 - 1000;
        r.OuterMinusInner = (row * 13 + i * 7) % 201 - 100;
        r.StrengthPlace = static_cast<std::int16_t>(1 + (row + i * 11) % 200);
        if (row % 8 == 0) {  // one in eight among the strongest day after day: the panel condition hits
          r.Strength = 500 + i % 400;
          r.StrengthPlace = static_cast<std::int16_t>(1 + i % 60);
        }
        r.BigTradeCount = static_cast<std::int16_t>((row + i) % 5);
        encodePakRec(r, std::span(image).subspan(static_cast<std::size_t>(i) * kPakRecSize).first<kPakRecSize>());
      }
      const auto path = root.ResolveForWrite(PakFilePath(CodeText(q.Code)));
      if (!path || !bench::PlainWrite(*path, image)) std::abort();
    }
  }
  bool pakWritten = false;

  ~SelectionMarket() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// CPU seconds of every thread of the process so far: the work a run is,
// whatever share of the machine it got.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

SelectionMarket& market() {
  static SelectionMarket s;
  return s;
}

CondRec Cond(int type, std::array<std::int16_t, 5> p, std::uint8_t o1, int period, int join) {
  CondRec c;
  c.Type = static_cast<std::int16_t>(type);
  c.Text = "条件";
  c.P = p;
  c.Options = {o1, 1, 1};
  c.Period = static_cast<std::int16_t>(period);
  c.Join = static_cast<std::uint8_t>(join);
  return c;
}

selection::ChosenList FiveConditions() {
  selection::ChosenList l;
  l.ChosenConds[0] = Cond(6, {10, 0, 0, 3, 0}, 1, 0, 2);   // 10-day average rising over 3 days, or
  l.ChosenConds[1] = Cond(1, {5, 20, 0, 5, 0}, 1, 0, 1);   // a 5/20-day golden cross within 5 days
  l.ChosenConds[2] = Cond(22, {0, 0, 0, 4, 0}, 1, 1, 2);   // a long upper shadow in the last 4 weeks, or
  l.ChosenConds[3] = Cond(26, {0, 0, 0, 10, 0}, 1, 0, 1);  // more yang than yin days in the last 10
  l.ChosenConds[4] = Cond(30, {0, 0, 0, 3, 0}, 1, 0, 1);   // and the close the highest of 3 days
  l.ChosenCount = 5;
  return l;
}

// Five indicator tests, each computing its indicator over the 81-bar window:
// a KD golden cross, a MACD cross or a DMI cross within 5 days, or the RSI
// above 50 over 3 days, and yesterday's volume ratio above 1.2.
selection::ChosenList FiveIndicators() {
  selection::ChosenList l;
  l.ChosenConds[0] = Cond(9, {9, 0, 0, 5, 0}, 1, 0, 2);
  l.ChosenConds[1] = Cond(13, {12, 26, 9, 5, 0}, 1, 0, 2);
  l.ChosenConds[2] = Cond(19, {14, 0, 0, 5, 0}, 1, 0, 2);
  l.ChosenConds[3] = Cond(10, {6, 0, 0, 3, 50}, 2, 0, 1);
  l.ChosenConds[4] = Cond(53, {0, 1, 0, 0, 120}, 1, 0, 1);
  l.ChosenCount = 5;
  return l;
}

// Args: threads, securities examined (SortedCount).
void DoSelect(benchmark::State& state, const selection::ChosenList& list) {
  SelectionMarket& s = market();
  const int threads = static_cast<int>(state.range(0));
  s.m.SortedCount = static_cast<int>(state.range(1));
  const std::vector<std::string> ranges = {"上证A股基金", "深证A股基金"};
  selection::SelEngine engine(threads);
  // Warm: the files in the cache, every worker's buffers grown.
  selection::SelRunResult res = engine.DO_SELECT(s.m, s.root, list, ranges, 0);
  if (!res.Outcome.ok()) state.SkipWithError(res.Outcome.message().c_str());
  const std::uint64_t allocsBefore = bench::AllocationCount();
  const double cpuBefore = ProcessCpuSeconds();
  std::size_t hits = 0;
  for (auto _ : state) {
    res = engine.DO_SELECT(s.m, s.root, list, ranges, 0);
    hits = res.Hits.size();
    benchmark::DoNotOptimize(res.Hits.data());
  }
  state.counters["allocs/run"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations()));
  state.counters["cpu_ms/run"] = (ProcessCpuSeconds() - cpuBefore) * 1000 / static_cast<double>(state.iterations());
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["threads"] = engine.Threads();
  state.SetItemsProcessed(state.iterations() * state.range(1));
  s.m.SortedCount = kSecurities;
}
void BM_DoSelect5000Securities(benchmark::State& state) { DoSelect(state, FiveConditions()); }
BENCHMARK(BM_DoSelect5000Securities)
    ->Args({1, kSecurities})
    ->Args({8, kSecurities})
    ->Args({8, kSecurities / 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor under the run: the same 5,000 day files read with plain reads
// (open, one read into a kept buffer, close; no decoding, no test) on as
// many threads, each claiming the next file as the run's workers claim the
// next row.  On a machine whose cores are shared the run on 8 threads is
// held to within 1.5 times of this on 8 threads, measured side by side.
void BM_PlainReadDayFiles5000Securities(benchmark::State& state) {
  SelectionMarket& s = market();
  const int threads = static_cast<int>(state.range(0));
  std::vector<std::string> paths;
  for (int row = 1; row <= kSecurities; ++row) {
    const QuoteRec& q = s.m.QuoteTable[row];
    paths.push_back(s.root.Resolve(*BarFilePath(BarFileKind::Day, q.MarketCode, CodeText(q.Code))).string());
  }
  std::vector<std::vector<std::byte>> kept(static_cast<std::size_t>(threads));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::atomic<int> next{0};
    std::atomic<std::size_t> total{0};
    {
      std::vector<std::jthread> pool;
      for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
          std::size_t mine = 0;
          for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < kSecurities;)
            mine += bench::PlainRead(paths[static_cast<std::size_t>(i)], kept[static_cast<std::size_t>(t)]);
          total.fetch_add(mine);
        });
      }
    }
    bytes = total.load();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["MB/run"] = static_cast<double>(bytes) / 1e6;
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_PlainReadDayFiles5000Securities)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Goal: on 8 threads at most 60 times the plain read of the same files on 8
// threads, no allocation per security after the first run.
void BM_DoSelectIndicators5000Securities(benchmark::State& state) { DoSelect(state, FiveIndicators()); }
BENCHMARK(BM_DoSelectIndicators5000Securities)
    ->Args({1, kSecurities})
    ->Args({8, kSecurities})
    ->Args({8, kSecurities / 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One security's five indicator tests over its loaded day bars (every
// condition judged, the joins aside).  Goal: at most 5.5 times
// BM_PlainReadDayFile (bars_bench.cpp, one day file read whole) in the same
// run.
void BM_FiveIndicatorTestsOneSecurity(benchmark::State& state) {
  SelectionMarket& s = market();
  selection::SelContext c;
  selection::SelDay day;
  day.Day = BarDayOf(s.m);
  const selection::ChosenList list = FiveIndicators();
  c.BeginSecurity(1, s.m.QuoteTable[1]);
  if (!selection::PrepareCondition(c, list.ChosenConds[0], day, s.root)) state.SkipWithError("no bars");
  std::array<CondRec, 5> conds{};
  std::copy_n(list.ChosenConds.begin(), 5, conds.begin());
  int passed = 0;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) passed += selection::select1(c, conds[static_cast<std::size_t>(i)], i) ? 1 : 0;
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_FiveIndicatorTestsOneSecurity)->Unit(benchmark::kMicrosecond);

// FrmYj.selectFb over the same market: one day-bar load and the six-bar
// pattern of hexagram 1 per security.  Goal: on 8 threads at most 30 times
// the plain read of the same files on 8 threads.
void BM_SelectFb5000Securities(benchmark::State& state) {
  SelectionMarket& s = market();
  const std::vector<std::string> ranges = {"上证A股基金", "深证A股基金"};
  selection::SelEngine engine(static_cast<int>(state.range(0)));
  selection::SelRunResult res = engine.selectFb(s.m, s.root, ranges, 0, 0, "111111");
  if (!res.Outcome.ok()) state.SkipWithError(res.Outcome.message().c_str());
  for (auto _ : state) {
    res = engine.selectFb(s.m, s.root, ranges, 0, 0, "111111");
    benchmark::DoNotOptimize(res.Hits.data());
  }
  state.counters["hits"] = static_cast<double>(res.Hits.size());
  state.counters["threads"] = engine.Threads();
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_SelectFb5000Securities)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// FrmHq.SelectC's filter over 5,000 quote rows with every bound in use.
// Goal: at most 5 times BM_SortFloor (floors_bench.cpp) in the same run.
void BM_SelectC5000Rows(benchmark::State& state) {
  SelectionMarket& s = market();
  Market m = s.m;
  for (int row = 1; row <= kSecurities; ++row) {
    QuoteRec& q = m.QuoteTable[row];
    q.FloatShares = 1000 + row % 9000;
    q.Eps = 100 + row % 900;
    q.AvgVolume5 = 150000 + row % 100000;
    q.YestVolume = 180000 + row % 70000;
  }
  m.ElapsedMinutes = 120;
  selection::SxBounds b;
  const float bounds[] = {5, 0.1f, 0.5f, 0.5f, 5, 500, 1, -1, 60, 9, 5, 5, 80, 9000, 200, 9};
  std::copy(std::begin(bounds), std::end(bounds), b.Bound.begin());
  b.Bound[selection::kSxEpsLower] = 0.05f;
  b.Bound[selection::kSxEpsUpper] = 1.5f;
  std::size_t hits = 0;
  for (auto _ : state) {
    const std::vector<int> rows = selection::SelectC(b, m);
    hits = rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_SelectC5000Rows)->Unit(benchmark::kMicrosecond);
// One chip-peak condition: the float chip distribution of each security at
// its last bar (O(bars x bins)).  Goal: on 8 threads at most 100 times the
// plain read of the same files on 8 threads, no allocation per security
// after the first run.
selection::ChosenList ChipPeakCondition() {
  selection::ChosenList l;
  l.ChosenConds[0] = Cond(143, {0, 0, 0, 2, 0}, 1, 0, 1);  // the close more than 2 % above the chip peak
  l.ChosenCount = 1;
  return l;
}
void BM_DoSelectChipPeak5000Securities(benchmark::State& state) { DoSelect(state, ChipPeakCondition()); }
BENCHMARK(BM_DoSelectChipPeak5000Securities)
    ->Args({1, kSecurities})
    ->Args({8, kSecurities})
    ->Args({8, kSecurities / 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One panel condition: each security's panel records read (one year) and
// today's strength ranked for the run; one security in eight passes.  Goal:
// on 8 threads at most 50 times the plain read of the same files on 8
// threads, no allocation per security after the first run.
selection::ChosenList PanelCondition() {
  selection::ChosenList l;
  l.ChosenConds[0] = Cond(38, {10, 7, 64, 0, 0}, 1, 0, 1);  // 7 of the last 10 days among the 64 strongest
  l.ChosenCount = 1;
  return l;
}
void BM_DoSelectPanel5000Securities(benchmark::State& state) {
  market().WritePanelRecords();
  DoSelect(state, PanelCondition());
}
BENCHMARK(BM_DoSelectPanel5000Securities)
    ->Args({1, kSecurities})
    ->Args({8, kSecurities})
    ->Args({8, kSecurities / 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace selection_bench
