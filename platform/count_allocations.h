#pragma once
// For a test that checks some work allocates nothing (or holds no more than
// some bytes at once): this header replaces the binary's operator new and
// delete (on malloc and free) and counts each allocation, for the whole binary
// and per thread, and the bytes each thread holds.  Several test files of one
// binary may include it: the replacements are weak, every copy is the same,
// and the linker keeps one.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace velmo::testing_support {
inline std::atomic<long> gAllocations{0};
inline thread_local long tAllocations = 0;
inline thread_local long long tLiveBytes = 0;
inline thread_local long long tPeakBytes = 0;
// Allocations the binary has made so far.
inline long Allocations() { return gAllocations.load(); }
// Allocations the calling thread has made so far.
inline long ThreadAllocations() { return tAllocations; }
// The bytes the calling thread holds (allocated and not yet freed, in the
// sizes the allocator gave), and the most it held at once since the last
// reset of that peak.
inline long long ThreadLiveBytes() { return tLiveBytes; }
inline long long ThreadPeakBytes() { return tPeakBytes; }
inline void ResetThreadPeakBytes() { tPeakBytes = tLiveBytes; }
}  // namespace velmo::testing_support

[[gnu::weak]] void* operator new(std::size_t n) {
  ++velmo::testing_support::gAllocations;
  ++velmo::testing_support::tAllocations;
  if (void* p = std::malloc(n ? n : 1)) {
    using namespace velmo::testing_support;
    tLiveBytes += static_cast<long long>(::malloc_usable_size(p));
    if (tLiveBytes > tPeakBytes) tPeakBytes = tLiveBytes;
    return p;
  }
  throw std::bad_alloc();
}
[[gnu::weak]] void operator delete(void* p) noexcept {
  if (p) velmo::testing_support::tLiveBytes -= static_cast<long long>(::malloc_usable_size(p));
  std::free(p);
}
[[gnu::weak]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
