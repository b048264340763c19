#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

namespace Dovrel
{
/** Hands the plug-in's latency to the host from the message thread only.

    Telling the host takes JUCE's listener lock and, in the plug-in wrappers, posts a
    message: neither may happen on the audio thread. The reporter watches the
    parameters the latency depends on, directly (a tree-state listener would add a
    lock of its own on the thread that changes them). On the message thread a change
    is reported at once; anywhere else the update only records the new figures, and
    this reporter's timer, on the message thread, reports them a few milliseconds
    later. */
class LatencyReporter : private juce::Timer, private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int intervalMilliseconds = 10;

    /** update computes the latency from the current values; it may run on any thread
        and reports to the host only where mayReportFromThisThread() allows. */
    explicit LatencyReporter (std::function<void()> update);
    ~LatencyReporter() override;

    /** Runs the update whenever this parameter changes, on the thread that changed it. */
    void watch (juce::AudioProcessorParameter& parameter);

    /** Whether the calling thread may tell the host: the message thread, or any thread
        when no message loop exists (an offline tool) to do it later. Neither locks nor
        makes a system call. */
    bool mayReportFromThisThread() const noexcept;

private:
    void timerCallback() override;
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}

    std::function<void()> update;
    std::vector<juce::AudioProcessorParameter*> watched;
    // Known without asking JUCE, whose check takes a lock.
    std::atomic<juce::Thread::ThreadID> messageThread{nullptr};
};
} // namespace Dovrel
