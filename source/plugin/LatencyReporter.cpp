#include "plugin/LatencyReporter.h"

namespace Dovrel
{
LatencyReporter::LatencyReporter (std::function<void()> updateToRun) : update (std::move (updateToRun))
{
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (messageManager->isThisTheMessageThread())
            messageThread = juce::Thread::getCurrentThreadId();

    startTimer (intervalMilliseconds);
}

LatencyReporter::~LatencyReporter()
{
    stopTimer();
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

void LatencyReporter::timerCallback()
{
    // A plug-in wrapper may move the message thread (to the host's run loop): follow it.
    messageThread = juce::Thread::getCurrentThreadId();
    update();
}

void LatencyReporter::parameterValueChanged (int, float)
{
    update();
}
} // namespace Dovrel
