#pragma once

#include <juce_events/juce_events.h>

#include <chrono>

/** Waiting for a state instead of for a time: a test that waits a fixed time for
    something to happen fails by chance on a loaded machine, and passes without
    noticing when it happens later than it should. */
namespace MessagePolling
{
/** Runs the message loop in short slices until condition() holds, for at most
    ceilingMilliseconds. Returns the milliseconds it took, or -1 when the ceiling
    came first. */
template <typename Condition>
double pumpUntil (Condition&& condition, int ceilingMilliseconds = 10000, int sliceMilliseconds = 10)
{
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start]
    { return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count(); };

    for (;;)
    {
        if (condition())
            return elapsed();
        if (elapsed() >= (double) ceilingMilliseconds)
            return -1.0;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (sliceMilliseconds);
    }
}
} // namespace MessagePolling
