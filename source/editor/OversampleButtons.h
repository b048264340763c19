#pragma once

#include "editor/ThreeOptionToggle.h"
#include "include_OV_Components.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Dovrel
{
/** The "1x" / "2x" / "8x" switch of the oversampling mode: three toggle buttons
    joined into one pill, of which exactly the current mode's is on. */
class OversampleButtons : public juce::Component
{
public:
    explicit OversampleButtons (juce::AudioProcessorValueTreeState& parameters);

    void paint (juce::Graphics&) override;
    void resized() override;

    ThreeOptionToggle look;

private:
    juce::ToggleButton oneTimesButton, twoTimesButton, eightTimesButton;
    std::vector<juce::ToggleButton*> buttons;
    OV::MultiButtonIntegerAttach attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversampleButtons)
};
} // namespace Dovrel
