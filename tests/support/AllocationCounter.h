#pragma once

#include <cstddef>

/** Counts the heap calls made by the current thread while an instance lives:
    allocations and frees. Real-time code makes neither: a free takes the allocator's
    lock just as an allocation does.

    The test programs interpose every allocator a real-time path could reach:
    operator new (all forms), malloc, calloc, realloc, reallocarray, posix_memalign,
    aligned_alloc, memalign, valloc, pvalloc and fftwf_malloc. JUCE's HeapBlock
    (behind AudioBuffer and MemoryBlock) uses malloc, and the FFT buffers use
    fftwf_malloc, so neither can slip past. An allocator that calls another one
    counts once.

    Every free ends in the interposed free: operator delete in all its forms,
    fftwf_free and HeapBlock call it. realloc (p, 0) and reallocarray (p, 0, n)
    free p and count as a free, not as an allocation; free (nullptr) touches no
    allocator and counts nothing.

    Under a sanitizer, which owns malloc itself, the sanitizer's allocation and free
    hooks do the counting instead; there a realloc that moves a block counts as an
    allocation and a free. Code under test needs no hooks.

    Use: construct one on the thread under test around the calls, then assert
    count() == 0; allocations() and frees() tell the two apart when it is not. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    /** Allocations and frees made on this thread since construction. */
    std::size_t count() const;

    /** Allocations alone made on this thread since construction. */
    std::size_t allocations() const;

    /** Frees alone made on this thread since construction. */
    std::size_t frees() const;

private:
    std::size_t startAllocations, startFrees;
    bool wasCounting;
};
