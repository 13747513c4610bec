// The baselines the speed goals of the other bench files are stated
// against: the plain form of the work a benchmark does, measured in the same
// run, so that a goal written as a ratio holds on a slower machine and says
// something on a faster one.  Run a benchmark with its baseline in one run on
// one pinned core (`taskset -c N velmo_bench
// --benchmark_filter='BM_Name|Baseline|Floor'`); on a shared machine compare
// the best of a few repetitions.
//   BM_PaintBaseline      one pane painted plainly, call by call, through a
//                         QPainter on an image of the chart's price pane
//                         (1100 x 460, 32-bit): cleared, 250 bars as filled
//                         rectangles, 1,000 line segments and 20 texts of
//                         eight characters.  A fixed amount of work on the
//                         raster surface the windows draw on (the windows'
//                         own painting batches more, so a whole redraw can
//                         cost less than this).
//   BM_SortFloor          5,000 float keys copied and sorted by std::sort:
//                         the plain ranking of a section.
//   BM_ScanFloor          a byte searched for through 40 MB held in memory
//                         (memchr): the plain reading of as many bytes.
//   BM_MemoryPassFloor    64 MiB written and read back, a 1 KiB block at a
//                         time: a plain pass over the memory a password check
//                         fills.
//   BM_SyncedWriteFloor   4 KiB written into a file, synced and closed, in the
//                         system's temporary folder: the least one durable
//                         save costs on the disk at hand.
// The calculators' floors (BM_CloseColumn_Floor and the chains) are in
// indicators_bench.cpp, the receive tick's in receive_bench.cpp.
//
// Measured record, 2026-12-17, an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512,
// about 2.9 GHz), core 7 pinned while other builds ran on the other cores
// (load 4 to 5): paint 0.71 ms (the 1,000 segments 0.45 ms of it), sort 0.20
// ms, scan 2.7 ms (14.5 GB/s), memory pass 6.8 ms, synced write 0.34 ms
// wall (0.08 ms CPU).
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "bench/plain_write.h"
#include "bench/qt_bench_app.h"

namespace floors_bench {
namespace {

// The pane of BM_PaintBaseline once.
void PaintPane(QImage& image) {
  const QString text = QStringLiteral("12345.67");
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::black);
  for (int k = 0; k < 250; ++k) {
    const int x = 4 + 4 * k, h = 40 + (k * 37) % 300;
    p.fillRect(x, 420 - h, 3, h, k % 2 != 0 ? QColor(255, 0, 0) : QColor(0, 255, 255));
  }
  p.setPen(QColor(255, 255, 0));
  for (int k = 0; k < 1000; ++k) p.drawLine(k, 100 + (k * 13) % 200, k + 1, 100 + ((k + 1) * 13) % 200);
  p.setPen(QColor(192, 192, 192));
  for (int k = 0; k < 20; ++k) p.drawText(10 + 50 * k, 20, text);
}

void BM_PaintBaseline(benchmark::State& state) {
  velmo::bench::NeedQtApp();
  QImage image(1100, 460, QImage::Format_RGB32);
  PaintPane(image);  // the font's first use loads it: not part of a paint
  for (auto _ : state) {
    PaintPane(image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintBaseline)->Unit(benchmark::kMicrosecond);

void BM_SortFloor(benchmark::State& state) {
  std::mt19937 rng(5000);
  std::uniform_real_distribution<float> key(-10.0f, 10.0f);
  std::vector<float> keys(5000), work(keys.size());
  for (float& k : keys) k = std::round(key(rng) * 100.0f) / 100.0f;  // ties, as prices have
  for (auto _ : state) {
    std::copy(keys.begin(), keys.end(), work.begin());
    std::sort(work.begin(), work.end());
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_SortFloor)->Unit(benchmark::kMicrosecond);

void BM_ScanFloor(benchmark::State& state) {
  std::vector<char> bytes(40u << 20, 'a');
  bytes.back() = 'z';
  for (auto _ : state) {
    const void* hit = std::memchr(bytes.data(), 'z', bytes.size());
    benchmark::DoNotOptimize(hit);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ScanFloor)->Unit(benchmark::kMillisecond);

void BM_MemoryPassFloor(benchmark::State& state) {
  std::vector<std::uint64_t> memory((64u << 20) / sizeof(std::uint64_t));
  constexpr std::size_t kBlock = 1024 / sizeof(std::uint64_t);
  for (auto _ : state) {
    std::uint64_t v = 1;
    for (std::size_t b = 0; b < memory.size(); b += kBlock) {
      for (std::size_t k = 0; k < kBlock; ++k) memory[b + k] = v + k;
      v = memory[b + (v % kBlock)] * 3;
    }
    std::uint64_t sum = 0;
    for (std::size_t b = 0; b < memory.size(); b += kBlock) sum += memory[b + (sum % kBlock)];
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(memory.size() * sizeof(std::uint64_t)));
}
BENCHMARK(BM_MemoryPassFloor)->Unit(benchmark::kMillisecond);

void BM_SyncedWriteFloor(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "velmo_bench_synced_write_floor";
  std::vector<std::byte> bytes(4096, std::byte{0x5a});
  for (auto _ : state) {
    if (!velmo::bench::PlainWrite(path, bytes, true)) state.SkipWithError("the write failed");
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
}
BENCHMARK(BM_SyncedWriteFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace floors_bench
