#pragma once
// The window functions over a column at once (not for callers outside the
// formula language).
#include <cstddef>
#include <cstdint>

namespace velmo::formula::detail {

// out[i] for i = 0 .. size - 1: x[lead + i - k] for k = 0 .. N - 1 (N >= 1)
// joined newest first by `join`, as the bar-by-bar walk joins them, then
// `finish`.  `lead` is at least N - 1, so every index read lies in x from 0
// on; the sums are made as (lead - k) + i, never below 0.  Sixteen bars go
// side by side, each on its own lane in that order, so each result is the
// one the walk makes; the lanes only stop waiting for one another.
template <typename Join, typename Finish>
void WindowRun(const float* x, std::size_t lead, std::size_t size, std::int32_t N, Join join, Finish finish,
               float* out) {
  using Lanes4 = float __attribute__((vector_size(16)));
  auto load = [](const float* v) {
    Lanes4 r;
    __builtin_memcpy(&r, v, sizeof r);
    return r;
  };
  auto store = [](float* o, Lanes4 v) { __builtin_memcpy(o, &v, sizeof v); };
  const float* now = x + lead;  // this window's bar 0
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    Lanes4 s0 = load(now + i), s1 = load(now + i + 4), s2 = load(now + i + 8), s3 = load(now + i + 12);
    for (std::int32_t k = 1; k < N; ++k) {
      const float* p = x + (lead - static_cast<std::size_t>(k)) + i;
      s0 = join(s0, load(p));
      s1 = join(s1, load(p + 4));
      s2 = join(s2, load(p + 8));
      s3 = join(s3, load(p + 12));
    }
    store(out + i, finish(s0));
    store(out + i + 4, finish(s1));
    store(out + i + 8, finish(s2));
    store(out + i + 12, finish(s3));
  }
  for (; i < size; ++i) {
    float r = now[i];
    for (std::int32_t k = 1; k < N; ++k) r = join(r, x[(lead - static_cast<std::size_t>(k)) + i]);
    out[i] = finish(r);
  }
}

}  // namespace velmo::formula::detail
