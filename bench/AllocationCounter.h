#pragma once
#include <cstdint>

namespace hw::bench {
/// Heap allocations made by this process so far: operator new calls (the benchmarks link the
/// counting operator new from AllocationCounter.cpp) and blocks of the engine's object heap.
std::uint64_t AllocationCount();
}  // namespace hw::bench
