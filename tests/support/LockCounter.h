#pragma once

#include <cstddef>

/** Counts mutex locks taken by the current thread while an instance lives. The
    test executable interposes pthread_mutex_lock (which JUCE's CriticalSection
    and std::mutex both end up in) to feed it. */
class ScopedLockCounter
{
public:
    ScopedLockCounter();
    ~ScopedLockCounter();

    std::size_t count() const;

private:
    std::size_t startCount;
    bool wasCounting;
};
