#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while an instance lives.

    The test programs interpose every allocator a real-time path could reach:
    operator new (all forms), malloc, calloc, realloc, posix_memalign,
    aligned_alloc, memalign, valloc, pvalloc and fftwf_malloc. JUCE's HeapBlock
    (behind AudioBuffer and MemoryBlock) uses malloc, and the FFT buffers use
    fftwf_malloc, so neither can slip past. An allocator that calls another one
    counts once. Under a sanitizer, which owns malloc itself, the sanitizer's
    allocation hook does the counting instead. Code under test needs no hooks. */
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
