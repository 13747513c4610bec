// The day editor's save of a long day file (the encode alone, and the whole
// atomic rewrite with its syncs on the real disk), and one bar selection with
// the day-information pop-up open (its twelve rows computed and shown).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "analysis/day_info/day_rows.h"
#include "analysis/forms/frm_inq.h"
#include "bench/qt_bench_app.h"
#include "store/bar_rec.h"
#include "store/day_file.h"

namespace day_info_bench {
namespace {

// Dates count up as plain integers from 20000101 and the base price repeats every 97 bars, from
// 10.00 to 10.96, so each run works on the same values. n must not be negative: the cast to size_t
// would ask for a huge vector.
std::vector<velmo::store::BarRec> DayInfoBenchBars(int n) {
  std::vector<velmo::store::BarRec> bars(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float p = 10.0f + static_cast<float>(i % 97) * 0.01f;
    bars[static_cast<std::size_t>(i)] = {20000101 + i, p, p + 0.2f, p - 0.2f, p + 0.05f, p, 100000 + i, 0};
  }
  return bars;
}

void BM_DayInfoEncode5000Bars(benchmark::State& state) {
  const auto bars = DayInfoBenchBars(5000);
  // Allocated once outside the loop, so only the encoding is timed; bar i fills the bytes from i *
  // kBarRecSize on.
  std::vector<std::byte> data(bars.size() * velmo::store::kBarRecSize);
  for (auto _ : state) {
    for (std::size_t i = 0; i < bars.size(); ++i)
      velmo::store::encodeBarRec(
          bars[i], std::span(data).subspan(i * velmo::store::kBarRecSize).first<velmo::store::kBarRecSize>());
    benchmark::DoNotOptimize(data.data());
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_DayInfoEncode5000Bars)->Unit(benchmark::kMicrosecond);

void BM_DayInfoSave5000Bars(benchmark::State& state) {
  namespace fs = std::filesystem;
  const auto bars = DayInfoBenchBars(5000);
  const fs::path dir = fs::temp_directory_path() / ("velmo_day_info_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "600000.day";
  // Each pass saves to the same path, so from the second pass on an existing file is replaced.
  for (auto _ : state) {
    const velmo::Status s = velmo::store::WriteBarFile(file, bars);
    if (!s.ok()) state.SkipWithError(s.message().c_str());
  }
  state.SetItemsProcessed(state.iterations() * 5000);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_DayInfoSave5000Bars)->Unit(benchmark::kMillisecond);

void BM_DayInfoSelectBar(benchmark::State& state) {
  // Must come before the form, as Qt widgets cannot be constructed without an application object.
  velmo::bench::NeedQtApp();
  velmo::analysis::FrmInq form;
  form.inqCaption("浦发银行", false);
  const auto bars = DayInfoBenchBars(500);
  const velmo::analysis::DayFigures figures{50000, 320};
  std::size_t i = 0;
  for (auto _ : state) {
    const auto rows = velmo::analysis::DayInfoRows(&bars[i], &figures, false, false);
    form.ShowRows(rows);
    // The next pass shows another bar, so the form is not handed the same rows each time; after
    // bar 499 comes bar 0. The list must not be empty, or the remainder would divide by zero.
    i = (i + 1) % bars.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DayInfoSelectBar)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace day_info_bench
