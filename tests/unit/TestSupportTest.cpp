#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "AllocationCounter.h"
#include "LockCounter.h"

#include <cstdlib>
#include <fftw3.h>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// The no-allocation and no-lock proofs are only as good as the counters: show
// that they see what they are meant to see.

namespace TestSupportTest
{
// Called through a volatile pointer, so that the compiler cannot drop an allocation
// whose result is freed at once.
template <typename Function> Function opaque (Function f)
{
    Function volatile held = f;
    return held;
}

struct AllocatorCase
{
    const char* name;
    std::function<void()> allocateAndFree;
};

void freeResult (void* p)
{
    opaque (&std::free) (p);
}

std::vector<AllocatorCase> allocatorCases()
{
    return {
        {"malloc", [] { freeResult (opaque (&std::malloc) (64)); }},
        {"calloc", [] { freeResult (opaque (&std::calloc) (8, 8)); }},
        {"realloc", [] { freeResult (opaque (&std::realloc) (nullptr, 64)); }},
        {"posix_memalign",
         []
         {
             void* p = nullptr;
             ASSERT_EQ (opaque (&posix_memalign) (&p, 64, 256), 0);
             freeResult (p);
         }},
        {"aligned_alloc", [] { freeResult (opaque (&aligned_alloc) (64, 256)); }},
        {"memalign", [] { freeResult (opaque (&memalign) (64, 256)); }},
        {"valloc", [] { freeResult (opaque (&valloc) (256)); }},
        {"fftwf_malloc", [] { opaque (&fftwf_free) (opaque (&fftwf_malloc) (256)); }},
        {"operator new", [] { delete opaque (+[] { return new int (1); })(); }},
        {"operator new[]", [] { delete[] opaque (+[] { return new int[16]; })(); }},
        {"aligned operator new",
         []
         {
             struct alignas (64) Wide
             {
                 float x[16];
             };
             delete opaque (+[] { return new Wide(); })();
         }},
        // What real-time code meets through JUCE and FFTW.
        {"AudioBuffer::setSize",
         []
         {
             juce::AudioBuffer<float> buffer;
             opaque (+[] (juce::AudioBuffer<float>& b) { b.setSize (2, 512); }) (buffer);
         }},
        {"HeapBlock",
         []
         {
             // Used, so that the compiler cannot drop the allocation and its free.
             juce::HeapBlock<float> block (1000);
             opaque (+[] (float* p) { p[0] = 1.0f; }) (block.get());
         }},
        {"MemoryBlock", [] { juce::MemoryBlock block (opaque (+[] { return (size_t) 1000; })()); }},
        {"FFTW buffer",
         []
         {
             auto* p = opaque (&fftwf_alloc_real) (1024);
             opaque (&fftwf_free) (p);
         }},
    };
}

// Each allocator counts exactly once: a counter that missed one would let a
// real-time fault through, one that counted twice would hide a fix.
TEST (TestCounters, CountEveryAllocatorOnce)
{
    const auto cases = allocatorCases();
    ASSERT_EQ (cases.size(), 15u);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::size_t counted = 0;
        {
            const ScopedAllocationCounter allocations;
            c.allocateAndFree();
            counted = allocations.count();
        }
        EXPECT_EQ (counted, 1u);
    }
}

TEST (TestCounters, SeeAllocationsAndLocksOfThisThreadOnly)
{
    ScopedAllocationCounter allocations;
    ScopedLockCounter locks;

    auto vector = std::make_unique<std::vector<int>> (100);
    juce::CriticalSection section;
    {
        const juce::ScopedLock lock (section);
    }
    std::mutex mutex;
    {
        const std::lock_guard<std::mutex> guard (mutex);
    }

    EXPECT_GE (allocations.count(), 2u);
    EXPECT_EQ (locks.count(), 2u);

    const auto locksBefore = locks.count();
    const auto allocationsBefore = allocations.count();
    std::thread (
        [&section]
        {
            for (int i = 0; i < 100; ++i)
            {
                const juce::ScopedLock lock (section);
                freeResult (std::malloc (10));
            }
        })
        .join();
    EXPECT_EQ (locks.count(), locksBefore);
    // Starting the thread allocates a little on this one; its hundred do not count here.
    EXPECT_LT (allocations.count() - allocationsBefore, 100u);
}

TEST (TestCounters, SeeJuceSpinLocksAndTheCallsAMessagePostMakes)
{
    ScopedLockCounter locks;
    juce::SpinLock spin;
    {
        const juce::SpinLock::ScopedLockType lock (spin);
    }
    EXPECT_EQ (locks.count(), 1u);

    const ScopedSystemCallCounter calls;
    const char byte = 0;
    int pipeEnds[2];
    ASSERT_EQ (::pipe (pipeEnds), 0);
    EXPECT_EQ (::write (pipeEnds[1], &byte, 1), 1);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    EXPECT_EQ (calls.count(), 1u);
}
} // namespace TestSupportTest
