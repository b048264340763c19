#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while an instance lives.
    The test executable replaces the global operator new to feed it, so code under
    test needs no hooks of its own. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    /** Allocations made on this thread since construction. */
    std::size_t count() const;

private:
    std::size_t startCount;
    bool wasCounting;
};
