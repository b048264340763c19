#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "StateBlock.h"

// A host may send a switch any normalised value, not only 0 and 1 (an automation curve
// drawn across it, a generic slider). Whatever it sent, the engine, the host's text
// and a saved and restored project must all agree on whether the switch is on.
TEST (SwitchValues, AnyHostValueMeansTheSameToTheEngineTheHostAndTheSavedState)
{
    EngineHarness engine;
    auto& processor = engine.processor;

    // The plug-in's switches, written out here so that a switch the loop below passes
    // over (or a loop that finds none) shows.
    const juce::StringArray switches{
        "expansionLow", "expansionMid", "expansionHigh",        "soloLow",     "soloMid",  "soloHigh", "bypassLow",
        "bypassMid",    "bypassHigh",   "softerMultibandSlope", "linearPhase", "bypassAll"};
    juce::StringArray checked;

    for (auto* each : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        if (parameter->getNumSteps() != 2)
            continue;

        const auto& id = parameter->getParameterID();
        checked.add (id);

        for (const auto sent : {0.0f, 0.25f, 0.49f, 0.5f, 0.75f, 1.0f})
        {
            SCOPED_TRACE ((id + " set to " + juce::String (sent)).toStdString());
            parameter->setValueNotifyingHost (sent);

            const auto engineOn = processor.apvts.getRawParameterValue (id)->load() != 0.0f;
            const auto hostOn = parameter->getText (parameter->getValue(), 16) == parameter->getText (1.0f, 16);
            EXPECT_EQ (engineOn, hostOn) << "the host shows " << parameter->getCurrentValueAsText();

            const auto saved = stateOf (processor);
            DovrelAudioProcessor reopened;
            reopened.setStateInformation (saved.getData(), (int) saved.getSize());
            EXPECT_EQ (reopened.apvts.getRawParameterValue (id)->load() != 0.0f, engineOn);
        }

        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }

    EXPECT_EQ (checked.joinIntoString (", "), switches.joinIntoString (", "));
}
