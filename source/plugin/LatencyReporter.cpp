#include "plugin/LatencyReporter.h"

namespace Dovrel
{
LatencyReporter::LatencyReporter (std::function<void()> updateToRun) : update (std::move (updateToRun))
{
    startTimer (intervalMilliseconds);
}

LatencyReporter::~LatencyReporter()
{
    stopTimer();
}

bool LatencyReporter::mayReportFromThisThread() noexcept
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

void LatencyReporter::timerCallback()
{
    update();
}
} // namespace Dovrel
