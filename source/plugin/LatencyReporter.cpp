/*
 * Implements the reporter. The constructor notes the message thread and joins the process-wide
 * SharedTicks. Watched parameters run the update on every change, and the shared timer runs the
 * update of each reporter that called reportLater(). The destructor removes the listener from each
 * watched parameter, so those parameters must outlive the reporter.
 */
#include "plugin/LatencyReporter.h"

#include <algorithm>

namespace Dovrel
{
LatencyReporter::LatencyReporter (std::function<void()> updateToRun) : update (std::move (updateToRun))
{
    // Off the message thread, messageThread stays null until the first tick runs.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (messageManager->isThisTheMessageThread())
            messageThread = juce::Thread::getCurrentThreadId();

    ticks->add (*this);
}

LatencyReporter::~LatencyReporter()
{
    ticks->remove (*this);
    for (auto* parameter : watched)
        parameter->removeListener (this);
}

void LatencyReporter::watch (juce::AudioProcessorParameter& parameter)
{
    parameter.addListener (this);
    watched.push_back (&parameter);
}

bool LatencyReporter::mayReportFromThisThread() const noexcept
{
    return juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
           juce::Thread::getCurrentThreadId() == messageThread.load();
}

void LatencyReporter::SharedTicks::add (LatencyReporter& reporter)
{
    const juce::ScopedLock scope (lock);
    reporters.push_back (&reporter);
    // The first reporter starts the timer at the busy pace; the last to leave stops it.
    if (reporters.size() == 1)
        startTimer (busyIntervalMilliseconds);
}

void LatencyReporter::SharedTicks::remove (LatencyReporter& reporter)
{
    const juce::ScopedLock scope (lock);
    reporters.erase (std::remove (reporters.begin(), reporters.end(), &reporter), reporters.end());
    if (reporters.empty())
        stopTimer();
}

void LatencyReporter::SharedTicks::timerCallback()
{
    // By index: a host may let an instance go in the middle of a tick.
    const juce::ScopedLock scope (lock);
    auto reported = false;
    for (size_t i = 0; i < reporters.size(); ++i)
        reported = reporters[i]->tick() || reported;

    const auto now = juce::Time::getMillisecondCounter();
    if (reported)
        lastReport = now;

    // Unsigned subtraction survives counter wrap. A report at 5000 with now at 5600 gives 600, so
    // the pace is 10 ms; at 6200 it gives 1200, so 100 ms.
    const auto interval = now - lastReport < 1000 ? busyIntervalMilliseconds : restingIntervalMilliseconds;
    // Restarting only on a change keeps each tick from resetting the countdown.
    if (getTimerInterval() != interval)
        startTimer (interval);
}

bool LatencyReporter::tick()
{
    // A plug-in wrapper may move the message thread (to the host's run loop): follow it.
    messageThread = juce::Thread::getCurrentThreadId();
    // Reading and clearing in one exchange means a reportLater arriving during update() sets the
    // flag again for the next tick.
    if (!pending.exchange (false, std::memory_order_acq_rel))
        return false;

    update();
    return true;
}

void LatencyReporter::parameterValueChanged (int, float)
{
    update();
}
} // namespace Dovrel
