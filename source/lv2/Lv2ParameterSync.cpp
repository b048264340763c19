/*
 * Every 10 ms on the message thread, passes the parameters whose control ports changed on to their
 * listeners, without setting any value.
 */
#include "lv2/Lv2ParameterSync.h"

#include "lv2/Lv2ControlInputs.h"
#include "plugin/PluginProcessor.h"

namespace Dovrel
{
Lv2ParameterSync::Lv2ParameterSync (DovrelAudioProcessor& processorToSync, Lv2ControlInputs& inputsToRead)
    : processor (processorToSync), inputs (inputsToRead)
{
    startTimer (intervalMilliseconds);
}

Lv2ParameterSync::~Lv2ParameterSync()
{
    stopTimer();
}

void Lv2ParameterSync::timerCallback()
{
    flush();
}

void Lv2ParameterSync::flush()
{
    const auto changed = inputs.takeChanged();
    if (changed == 0)
        return;

    const juce::ScopedValueSetter<bool> tellingNow (telling, true);

    for (const auto& p : parameterTable)
    {
        // Each bit of the changed mask stands for one parameter index: a mask of 0b101 selects
        // indexes 0 and 2.
        if ((changed & (std::uint64_t{1} << (int) p.index)) == 0)
            continue;

        auto* parameter = processor.apvts.getParameter (p.id);
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }
}
} // namespace Dovrel
