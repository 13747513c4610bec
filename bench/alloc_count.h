#pragma once
// Heap allocations made by the benchmark binary so far (every form of
// operator new), so a benchmark can show that its loop allocates nothing.
#include <cstdint>

namespace velmo::bench {

std::uint64_t AllocationCount();

}  // namespace velmo::bench
