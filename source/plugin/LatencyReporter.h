#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace Dovrel
{
/** Hands the plug-in's latency to the host from the message thread only.

    Telling the host takes JUCE's listener lock and, in the plug-in wrappers, posts a
    message: neither may happen on the audio thread. A change made there (host
    automation of a latency parameter) is therefore only recorded by the caller;
    this reporter's timer, on the message thread, calls the update every few
    milliseconds, and the update itself passes the latency on only when it moved. */
class LatencyReporter : private juce::Timer
{
public:
    static constexpr int intervalMilliseconds = 10;

    /** update runs on the message thread; it computes the latency from the current
        values and reports it. */
    explicit LatencyReporter (std::function<void()> update);
    ~LatencyReporter() override;

    /** Whether the calling thread may tell the host itself: the message thread, or
        any thread when no message loop exists (an offline tool) to do it later. */
    static bool mayReportFromThisThread() noexcept;

private:
    void timerCallback() override;

    std::function<void()> update;
};
} // namespace Dovrel
