#pragma once
// For a test that checks some work allocates nothing: this header replaces
// the binary's operator new and delete (on malloc and free) and counts each
// allocation, for the whole binary and per thread.  Several test files of one
// binary may include it: the replacements are weak, every copy is the same,
// and the linker keeps one.
#include <atomic>
#include <cstdlib>
#include <new>

namespace velmo::testing_support {
inline std::atomic<long> gAllocations{0};
inline thread_local long tAllocations = 0;
// Allocations the binary has made so far.
inline long Allocations() { return gAllocations.load(); }
// Allocations the calling thread has made so far.
inline long ThreadAllocations() { return tAllocations; }
}  // namespace velmo::testing_support

[[gnu::weak]] void* operator new(std::size_t n) {
  ++velmo::testing_support::gAllocations;
  ++velmo::testing_support::tAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::weak]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::weak]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
