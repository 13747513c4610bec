#pragma once
// For a test binary that checks some work allocates nothing: this header
// replaces the binary's operator new and delete (on malloc and free) and
// counts each allocation.  Include it from one file of the binary only.
#include <atomic>
#include <cstdlib>
#include <new>

namespace velmo::testing_support {
inline std::atomic<long> gAllocations{0};
// Allocations the binary has made so far.
inline long Allocations() { return gAllocations.load(); }
}  // namespace velmo::testing_support

void* operator new(std::size_t n) {
  ++velmo::testing_support::gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
