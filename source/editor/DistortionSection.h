#pragma once

#include "editor/DistortionVisualizer.h"
#include "editor/ThreeOptionToggle.h"
#include "include_OV_Components.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Dovrel
{
/** The panel of one distortion stage ("pre" or "post"): its transfer curve, the
    "Type" and "Gain" knobs, and beside them the crossover switches (slope,
    linear phase, number of bands). Those switches are global, so both stages'
    panels carry a set bound to the same parameters. */
class DistortionSection : public juce::Component
{
public:
    /** Draws the slope and linear-phase toggles as plain text, no box and no tick. */
    class TextButtonsLook : public juce::LookAndFeel_V4
    {
    public:
        TextButtonsLook() = default;

        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonsLook)
    };

    /** The levels are the stage's input envelopes (negative side first), handed on
        to the curve display; the prefix is "pre" or "post". */
    DistortionSection (juce::AudioProcessorValueTreeState& parameters, std::atomic<float>& negativeLevel,
                       std::atomic<float>& positiveLevel, const juce::String& prefixToUse);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Where the divider line is drawn, along its vertical centre. */
    juce::Rectangle<float> getDividerArea() const noexcept { return dividerArea; }

    // Declared so that every look outlives the buttons drawn by it and the
    // buttons outlive their attachments.
    DistortionVisualizer visualizer;
    OV::ArcSlider typeKnob;
    OV::ArcSlider gainKnob;
    juce::String prefix;
    float dividerThickness = 0.0f;
    TextButtonsLook textLook;
    juce::ToggleButton slopeButton;
    juce::ToggleButton linearPhaseButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> slopeAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> linearPhaseAttachment;
    ThreeOptionToggle bandLook;
    std::array<juce::ToggleButton, 3> bandButtons;
    std::vector<juce::ToggleButton*> bandButtonList;
    OV::MultiButtonIntegerAttach bandAttachment;

private:
    juce::Rectangle<int> typeKnobArea, gainKnobArea, visualizerArea, slopeArea, linearPhaseArea;
    std::array<juce::Rectangle<int>, 3> bandButtonAreas;
    juce::Rectangle<float> dividerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionSection)
};
} // namespace Dovrel
