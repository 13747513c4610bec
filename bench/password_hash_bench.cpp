// One password check at the cost every stored password uses: what a user
// waits for a right answer and what a guess costs.  Goal: 7 to 44 times
// BM_MemoryPassFloor (floors_bench.cpp, a plain pass over the same 64 MiB) in
// the same run: the hash's memory and passes are fixed, so on any machine it
// stays a few dozen plain passes, enough to slow a guess and short enough to
// wait for.  Measured on the 8-core AMD EPYC (Zen 3, AVX2, no AVX-512, about
// 2.9 GHz) on an idle core (taskset, load 1.7): 78.5 ms a check, 64 MiB and
// two passes; 2026-12-17, core 7 pinned, load 4 to 5: 97 to 102 ms, against
// the pass's 6.8 ms.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>

#include "platform/password_hash.h"

namespace password_hash_bench {
namespace {

double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void CostCounters(benchmark::State& state) {
  state.counters["memory_MiB"] = static_cast<double>(velmo::kPasswordHashCost.MemoryBytes) / (1 << 20);
  state.counters["passes"] = static_cast<double>(velmo::kPasswordHashCost.Passes);
  state.counters["peak_rss_MiB"] = PeakMiB();
}

}  // namespace

// The field form (the formula record's 10-byte field).
static void BM_PasswordCheckField(benchmark::State& state) {
  std::array<std::byte, 10> field{};
  if (!velmo::StorePasswordHash(field, "mima88")) state.SkipWithError("no hash");
  for (auto _ : state) benchmark::DoNotOptimize(velmo::CheckPasswordHash(field, "mima89"));
  state.SetItemsProcessed(state.iterations());
  CostCounters(state);
}
BENCHMARK(BM_PasswordCheckField)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The string form (companion files).
static void BM_PasswordCheckString(benchmark::State& state) {
  const velmo::Result<std::string> s = velmo::HashPasswordString("mima88");
  if (!s) state.SkipWithError("no hash");
  for (auto _ : state) benchmark::DoNotOptimize(velmo::CheckPasswordString(*s, "mima89"));
  state.SetItemsProcessed(state.iterations());
  CostCounters(state);
}
BENCHMARK(BM_PasswordCheckString)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace password_hash_bench
