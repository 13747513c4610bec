#pragma once
// Every allocation of the test binary counted (operator new replaced), so a
// test can show that a call allocates nothing.  Include it in one file of a
// test binary only: it defines the binary's operator new and delete.
#include <atomic>
#include <cstdlib>
#include <new>

namespace velmo::testing_support {
inline std::atomic<long> gAllocations{0};
inline long Allocations() { return gAllocations.load(); }
}  // namespace velmo::testing_support

void* operator new(std::size_t n) {
  ++velmo::testing_support::gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
