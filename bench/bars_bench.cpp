// Bar loading runs on every change of security or period and for every
// security a selection run tests: a 4000-day security in every chart period,
// through the chart's LoadKline and the bare LoadBars, beside a plain read of
// the same file, and the week grouping alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/plain_read.h"
#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/record_file.h"
#include "store/bar_loader.h"
#include "store/bars.h"
#include "store/calendar_bars.h"
#include "store/day_file.h"
#include "store/kline_loader.h"
#include "store/market.h"
#include "store/minute_store.h"

namespace bars_bench {
namespace {

using namespace velmo;
using namespace velmo::store;

constexpr int kDays = 4000;
constexpr int kFiveMinuteDays = 60;

// A data folder with one Shanghai share: 4000 trading days and 60 days of
// 5-minute bars; removed at exit.
struct BenchData {
  std::filesystem::path dir;
  DataRoot root{""};
  Market market;
  std::vector<std::byte> dayImage;

  BenchData() {
    dir = std::filesystem::temp_directory_path() / ("velmo_bars_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    root = DataRoot(dir);
    std::vector<BarRec> days;
    float price = 10;
    for (std::int64_t d = DaysFromDate(19900101); static_cast<int>(days.size()) < kDays; ++d) {
      const std::int32_t date = DateFromDays(d);
      const int wd = WeekdayOf(date);
      if (wd == 1 || wd == 7) continue;
      price *= 1.0f + static_cast<float>((d * 7919) % 41 - 20) / 1000;
      days.push_back({date, price, price * 1.02f, price * 0.98f, price * 1.001f, price, 100000 + static_cast<std::int32_t>(d % 977), 0});
    }
    (void)WriteBarFile(*root.ResolveForWrite("\\day\\sh\\600000.day"), days);
    std::vector<BarRec> fives;
    for (int day = 0; day < kFiveMinuteDays; ++day) {
      const int mmdd = DateFromDays(DaysFromDate(20240101) + day) % 10000;
      for (int t = 935; t <= 1500; t += (t % 100 == 55 ? 45 : 5)) {
        if (t > 1130 && t < 1305) continue;
        fives.push_back({mmdd * 10000 + t, price, price, price, price, price, 1000, 0});
      }
    }
    (void)WriteBarFile(*root.ResolveForWrite("\\mnt\\sh\\600000.MNT"), fives);
    dayImage = *ReadWholeFile(root.Resolve("\\day\\sh\\600000.day"));

    market.QuoteTable.Create(10);
    QuoteRec& r = market.QuoteTable[1];
    r.Code = 600000;
    r.MarketCode = MarketCode::kShA;
    r.PrevClose = r.Open = r.High = r.Low = r.Last = 10000;
    r.Volume = 100000;
    r.Amount = 1.0e6f;
    r.Slot = 1;
    market.QuoteCount = 1;
    market.CurIdx = 1;
    market.CurMarket = MarketCode::kShA;
    market.CurCode = "600000";
    market.CurSlot = 1;
    market.DataDate = 20240401;
    market.DayClosed = 1;
  }
  ~BenchData() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

BenchData& data() {
  static BenchData d;
  return d;
}

// The baselines: the day file for the day and calendar periods, the 5-minute
// file for the intraday ones.
void BM_PlainReadDayFile(benchmark::State& state) {
  BenchData& d = data();
  const auto path = d.root.Resolve("\\day\\sh\\600000.day");
  std::vector<std::byte> kept;
  for (auto _ : state) benchmark::DoNotOptimize(bench::PlainRead(path, kept));
  state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(BM_PlainReadDayFile);

void BM_PlainReadFiveMinuteFile(benchmark::State& state) {
  BenchData& d = data();
  const auto path = d.root.Resolve("\\mnt\\sh\\600000.MNT");
  std::vector<std::byte> kept;
  for (auto _ : state) benchmark::DoNotOptimize(bench::PlainRead(path, kept));
  state.SetItemsProcessed(state.iterations() * kFiveMinuteDays * 48);
}
BENCHMARK(BM_PlainReadFiveMinuteFile);

// Items are day records read (5-minute records for the intraday periods);
// allocs_per_load counts the heap allocations of a load after the first.
void BM_LoadKline(benchmark::State& state) {
  BenchData& d = data();
  const auto period = static_cast<std::int16_t>(state.range(0));
  LoadKline(d.market, d.root, period);  // the first load may size what it keeps
  const std::uint64_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    LoadKline(d.market, d.root, period);
    benchmark::DoNotOptimize(d.market.Kline.BarCount);
  }
  state.counters["allocs_per_load"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations()));
  const bool intraday = period >= ChartPeriod::kMin5 && period <= ChartPeriod::kMin120;
  state.SetItemsProcessed(state.iterations() * (intraday ? kFiveMinuteDays * 48 : kDays));
}
BENCHMARK(BM_LoadKline)->DenseRange(0, 13)->ArgName("period");  // 13: no bars, the rest of the load

// The same loads through LoadBars into a BarSet and context of the
// benchmark's own, as a selection worker or a multi-stock pane loads: the bars
// alone, without the chart's side steps.
void BM_LoadBars(benchmark::State& state) {
  BenchData& d = data();
  const auto period = static_cast<std::int16_t>(state.range(0));
  const QuoteRec row = d.market.QuoteTable[1];
  const BarSecurity security{&row, "600000", row.MarketCode};
  const BarDay day = BarDayOf(d.market);
  BarSet bars;
  BarLoadContext ctx;
  LoadBars(bars, ctx, security, period, day, d.root);  // the first load sizes what it keeps
  const std::uint64_t allocsBefore = bench::AllocationCount();
  for (auto _ : state) {
    LoadBars(bars, ctx, security, period, day, d.root);
    benchmark::DoNotOptimize(bars.BarCount);
  }
  state.counters["allocs_per_load"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(state.iterations()));
  const bool intraday = period >= ChartPeriod::kMin5 && period <= ChartPeriod::kMin120;
  state.SetItemsProcessed(state.iterations() * (intraday ? kFiveMinuteDays * 48 : kDays));
}
BENCHMARK(BM_LoadBars)->DenseRange(0, 12)->ArgName("period");

void BM_WeekGroupingInMemory(benchmark::State& state) {
  BenchData& d = data();
  std::vector<BarRec> out;
  std::int16_t key = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AggregateDayBars(d.dayImage, WeekGrouping(), BarRec{}, 0, 1050, out, key));
  }
  state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(BM_WeekGroupingInMemory);

// Splitting a file image already in memory into records.
void BM_DecodeDayRecords(benchmark::State& state) {
  BenchData& d = data();
  std::vector<BarRec> out(kDays);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeBarRecords(d.dayImage, out));
  state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(BM_DecodeDayRecords);

}  // namespace
}  // namespace bars_bench
