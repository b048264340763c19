#pragma once

#include "include_OV_Components.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Dovrel
{
/** One crossover frequency as short editable text: hertz below 1 kHz, otherwise
    kilohertz with one decimal and a "k". Typed entries are checked strictly and
    silently refused when they are not a frequency in 20 Hz ... 20 kHz. */
class CrossoverInputLabel : public juce::Component
{
public:
    /** The parameter is a 0 ... 1 crossover position (lowBandCutoff or highBandCutoff). */
    CrossoverInputLabel (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID);
    ~CrossoverInputLabel() override;

    /** Shows a frequency in hertz and remembers it as the text to fall back to. */
    void updateLabelText (float hertz);

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    /** Gives the open text editor a caret in the current theme's text colour. */
    class TextEditorLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    };

private:
    /** Reads a committed entry; sets the parameter or restores the previous text. */
    void parseEnteredText();

    juce::ParameterAttachment frequencyAttachment;
    juce::Label textLabel;
    juce::String lastText;
    juce::NormalisableRange<float> frequencyRange;
    TextEditorLookAndFeel editorLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossoverInputLabel)
};
} // namespace Dovrel
