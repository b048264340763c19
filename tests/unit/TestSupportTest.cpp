#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "AllocationCounter.h"
#include "LockCounter.h"

#include <mutex>
#include <thread>

// The no-allocation and no-lock proofs are only as good as the counters: show
// that they see what they are meant to see.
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
    EXPECT_GE (locks.count(), 2u);

    const auto before = locks.count();
    std::thread ([&section] { const juce::ScopedLock lock (section); }).join();
    EXPECT_EQ (locks.count(), before);
}
