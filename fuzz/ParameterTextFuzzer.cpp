#include "FuzzCheck.h"
#include "FuzzEnvironment.h"
#include "FuzzTarget.h"
#include "FuzzText.h"

#include "plugin/PluginProcessor.h"

#include <cmath>

using namespace Dovrel;

// Hosts and the editor's text fields hand every parameter whatever the user typed.
// Each parameter must read any text as a normalised value in 0 ... 1 that it can hold,
// and must read its own display text back.
DOVREL_FUZZ_TARGET (fuzzParameterText)
{
    FuzzEnvironment::get();
    static DovrelAudioProcessor processor;

    const auto typed = FuzzText::fromBytes (data, size);

    for (auto* each : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        const auto id = parameter->getParameterID();
        const auto read = parameter->getValueForText (typed);

        FuzzCheck::require (std::isfinite (read) && read >= 0.0f && read <= 1.0f,
                            id + " read the text \"" + typed + "\" as " + juce::String (read));

        parameter->setValueNotifyingHost (read);
        FuzzCheck::requireInRange (*parameter, "the text \"" + typed + "\"");

        const auto shown = parameter->getCurrentValueAsText();
        const auto readBack = parameter->getValueForText (shown);
        FuzzCheck::require (std::isfinite (readBack) && readBack >= 0.0f && readBack <= 1.0f,
                            id + " read its own text \"" + shown + "\" as " + juce::String (readBack));
    }

    return 0;
}
