// The combined report window's fillers run inside a key or menu handler.
// Goals over 5,000 securities, as ratios to baselines measured in the same
// run: a combined page (six keys, six sorts and the item texts of six lists)
// at most 750 times BM_SortFloor (floors_bench.cpp, 5,000 keys sorted
// plainly); the range statistics' build for a 20-day span over day files of
// 5,000 bars, with a warm cache, reading each file's tail only and letting
// the event loop run once per security, at most 22 times BM_PlainReadDayFile
// (bars_bench.cpp, one day file read whole) per security.
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned, load 4 to 5: a page 39 ms, the build 80 ms (16
// us a security), against the sort's 0.20 ms and the file read's 9.1 us.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_market.h"
#include "platform/events.h"
#include "quotes/view_state.h"
#include "reports/combined_pages.h"
#include "reports/range_stat.h"
#include "store/bar_rec.h"
#include "store/market.h"

namespace combined_reports_bench {
namespace {

using namespace velmo;

constexpr int kCombinedSecurities = 5000;

// 5,000 Shanghai A shares with spread strengths, volumes, amounts and ticks
// (and ties); every minute of the day recorded.
struct CombinedBenchMarket {
  store::Market m;
  reports::ZhbdState z;
  reports::RecordingZhbdWindow window;
  quotes::ViewState work;
  reports::CombinedPageEnv env{m, z, window, work};

  CombinedBenchMarket() {
    m.QuoteTable.Create(kCombinedSecurities + 10);
    bench::FillQuotesAndMinutes(m, 1, kCombinedSecurities);
    for (int row = 1; row <= kCombinedSecurities; ++row) {
      store::QuoteRec& r = m.QuoteTable[row];
      r.Last = 10000 + (row * 7919) % 2001 - 1000;
      r.Strength = (row * 104729) % 20001 - 10000;
      r.OuterVol = (row * 31) % 5000;
      r.InnerVol = (row * 17) % 5000;
      r.TickCount = static_cast<std::int16_t>(row % 700);
      r.Amount = 1.0e5f * static_cast<float>(row % 977);
      r.AvgVolume5 = 1000 + row % 3000;
      store::SetQuoteName(r, "沪股测试");
    }
    m.SectionTable[2] = {store::MarketCode::kShA, 1, kCombinedSecurities};
    m.ClockTime = m.LastMinuteTime = 1430;
    m.ElapsedMinutes = 210;
  }
};

void BM_CombinedPanelPage5000(benchmark::State& state) {
  CombinedBenchMarket b;
  for (auto _ : state) {
    reports::BuildCombinedPage(b.env, 36);
    benchmark::DoNotOptimize(b.z.ZhbdList[5].data());
  }
  state.SetItemsProcessed(state.iterations() * kCombinedSecurities);
}
BENCHMARK(BM_CombinedPanelPage5000)->Unit(benchmark::kMillisecond);

void BM_CombinedChangePage5000(benchmark::State& state) {
  CombinedBenchMarket b;
  for (auto _ : state) {
    reports::BuildCombinedPage(b.env, 38);
    benchmark::DoNotOptimize(b.z.ZhbdList[5].data());
  }
  state.SetItemsProcessed(state.iterations() * kCombinedSecurities);
}
BENCHMARK(BM_CombinedChangePage5000)->Unit(benchmark::kMillisecond);

constexpr int kRangeBars = 5000;
constexpr int kRangeTailBars = 60;  // written; the rest of each file is a hole

// A data folder of 5,000 day files of 5,000 bars each.  Only the last 60 bars
// of a file are written; the bytes before them are a hole of the file system,
// so the folder takes little room and a reader of more than the tail would
// meet zero dates.
struct RangeBenchFolder {
  std::filesystem::path dir;
  store::Market m;

  RangeBenchFolder() {
    dir = std::filesystem::temp_directory_path() / ("velmo_range_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "day" / "sh");
    m.QuoteTable.Create(kCombinedSecurities + 10);
    bench::FillQuotesAndMinutes(m, 1, kCombinedSecurities);
    m.DataDate = 20260112;
    std::vector<std::byte> tail(kRangeTailBars * store::kBarRecSize);
    for (int i = 0; i < kRangeTailBars; ++i) {
      store::BarRec bar;
      bar.Date = 20251001 + i / 20 * 100 + i % 20;  // October, November, December: 20 days each
      bar.Open = bar.High = bar.Low = bar.Close = bar.Average = 10.0f + 0.01f * static_cast<float>(i);
      bar.Volume = 100000 + i;
      store::encodeBarRec(bar, std::span(tail).subspan(static_cast<std::size_t>(i) * store::kBarRecSize)
                                   .first<store::kBarRecSize>());
    }
    for (int row = 1; row <= kCombinedSecurities; ++row) {
      const std::string path = (dir / "day" / "sh" / (store::CodeText(m.QuoteTable[row].Code) + ".day")).string();
      const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
      if (fd < 0) continue;
      const off_t at = static_cast<off_t>((kRangeBars - kRangeTailBars) * store::kBarRecSize);
      if (::pwrite(fd, tail.data(), tail.size(), at) != static_cast<ssize_t>(tail.size())) {
        // Left short: that security gets fewer bars.
      }
      ::close(fd);
    }
  }
  ~RangeBenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_BuildRangeStat5000(benchmark::State& state) {
  RangeBenchFolder folder;
  DataRoot root(folder.dir);
  ScriptedDialogs dialogs;
  reports::NullRangeStatProgress progress;
  reports::RangeStatEnv env{folder.m, root, dialogs, progress};
  std::int64_t yields = 0;
  SetEventPump([&yields] { ++yields; });
  reports::BuildRangeStat(env, 20251201, 20251231);  // the cache warmed
  yields = 0;
  int records = 0;
  for (auto _ : state) records = reports::BuildRangeStat(env, 20251201, 20251231).Records;
  SetEventPump(nullptr);
  state.counters["records"] = records;
  state.counters["yields_per_build"] = static_cast<double>(yields) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kCombinedSecurities);
}
BENCHMARK(BM_BuildRangeStat5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace combined_reports_bench
