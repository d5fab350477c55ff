#pragma once
// A pool with little room left, for the tests that make every allocation of an operation
// fail in turn.

#include "base/Memory.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace test {

// The main pool limited to what it holds now plus about `budget` bytes in one piece; the
// old limit and every byte come back at the end.
class PoolBudget {
public:
    explicit PoolBudget(std::size_t budget) {
        // The run is taken in one piece first, so that the holes a busy pool has scattered
        // about cannot break it up.
        void* run = budget > 0 ? PoolAlloc(budget) : nullptr;
        SetMemoryLimit(CountedTotal());
        while (void* p = PoolAlloc(8))
            fillers.push_back(p);
        PoolFree(run);
    }
    ~PoolBudget() {
        for (void* p : fillers)
            PoolFree(p);
        SetMemoryLimit(std::numeric_limits<std::uint64_t>::max());
    }
    PoolBudget(const PoolBudget&) = delete;
    PoolBudget& operator=(const PoolBudget&) = delete;

private:
    std::vector<void*> fillers;
};

} // namespace test
