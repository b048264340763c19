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
    a timer on the message thread reports them later. That timer is one for the whole
    process, shared by every reporter (SharedTicks), so that the instances of a
    session do not each wake the message thread; it runs the update only of a
    reporter that has something to report (reportLater()), and it ticks every
    10 ms only for a second after a report, every 100 ms otherwise, so that a
    session standing still costs it next to nothing. */
class LatencyReporter : private juce::AudioProcessorParameter::Listener
{
public:
    /** The timer's pace for a second after a report, while automation may move more. */
    static constexpr int busyIntervalMilliseconds = 10;
    /** Its pace otherwise: how late at most a report can be after a rest. */
    static constexpr int restingIntervalMilliseconds = 100;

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

    /** For an update that could not report from its thread: the next tick runs the
        update again, on the message thread. Neither locks nor makes a system call. */
    void reportLater() noexcept { pending.store (true, std::memory_order_release); }

    /** The process's one timer: it runs while a reporter exists and gives each one its
        tick on the message thread. */
    class SharedTicks : private juce::Timer
    {
    public:
        ~SharedTicks() override { stopTimer(); }

        void add (LatencyReporter& reporter);
        void remove (LatencyReporter& reporter);

    private:
        void timerCallback() override;

        juce::CriticalSection lock;
        std::vector<LatencyReporter*> reporters;
        juce::uint32 lastReport = 0;
    };

private:
    /** Runs the update if one is pending; returns whether it did. */
    bool tick();
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}

    std::function<void()> update;
    std::vector<juce::AudioProcessorParameter*> watched;
    // Known without asking JUCE, whose check takes a lock.
    std::atomic<juce::Thread::ThreadID> messageThread{nullptr};
    std::atomic<bool> pending{false};
    juce::SharedResourcePointer<SharedTicks> ticks;
};
} // namespace Dovrel
