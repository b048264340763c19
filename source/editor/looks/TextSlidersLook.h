#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Dovrel
{
/** Draws a slider as two texts: its name as a label, then its parameter's value.
    The slider's component ID is the ID of the parameter it controls. */
class TextSlidersLook : public juce::LookAndFeel_V4
{
public:
    explicit TextSlidersLook (juce::AudioProcessorValueTreeState& parametersToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::AudioProcessorValueTreeState& parameters;

    /** The label takes this fraction of the slider's width (at most all of it). */
    float labelWidthDivisor = 3.1f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextSlidersLook)
};
} // namespace Dovrel
