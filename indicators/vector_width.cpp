/*
 * Asks the processor once whether it runs AVX2, and keeps the width in use in one atomic that
 * starts at that answer and that UseVectorWidth can swap.
 */
#include "indicators/vector_width.h"

#include <atomic>

namespace velmo::indicators {

namespace {

VectorWidth Detect() {
#if defined(__x86_64__) || defined(__i386__)
  // Needed when the first call comes from a static initialiser, before the runtime has set up its
  // processor data.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return VectorWidth::Avx2;
#endif
  return VectorWidth::Baseline;
}

std::atomic<VectorWidth>& Active() {
  static std::atomic<VectorWidth> active{MachineVectorWidth()};
  return active;
}

}  // namespace

VectorWidth MachineVectorWidth() {
  static const VectorWidth machine = Detect();
  return machine;
}

VectorWidth ActiveVectorWidth() { return Active().load(std::memory_order_relaxed); }

VectorWidth UseVectorWidth(VectorWidth w) {
  if (w == VectorWidth::Avx2 && MachineVectorWidth() != VectorWidth::Avx2) w = MachineVectorWidth();
  return Active().exchange(w, std::memory_order_relaxed);
}

}  // namespace velmo::indicators
