// The counter behind alloc_count.h: the benchmark binary's operator new and
// delete, on malloc and free, counting each allocation.
#include <cstdlib>
#include <new>

#include "alloc_count.h"

namespace alloc_count_bench {
namespace {
std::uint64_t gAllocations = 0;

void* Allocate(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
}  // namespace alloc_count_bench

namespace velmo::bench {
std::uint64_t AllocationCount() { return alloc_count_bench::gAllocations; }
}  // namespace velmo::bench

void* operator new(std::size_t size) { return alloc_count_bench::Allocate(size); }
void* operator new[](std::size_t size) { return alloc_count_bench::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
