#pragma once
#include <cstdint>

namespace hw::bench {
/// Heap allocations made by this process so far (operator new is counted; the benchmarks link the
/// counting operator new from AllocationCounter.cpp).
std::uint64_t AllocationCount();
}  // namespace hw::bench
