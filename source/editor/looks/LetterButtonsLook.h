#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Dovrel
{
/** Draws a toggle button as a single letter, in one colour when off and another
    when on. The owner pushes the colours and sets the font's height. */
class LetterButtonsLook : public juce::LookAndFeel_V4
{
public:
    LetterButtonsLook (const juce::String& letterToDraw, float baselineDivisorToUse = 3.0f);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    juce::Colour offColour{0xffbdb9b1};
    juce::Colour onColour{0xfff1f1f1};
    juce::Font font;
    juce::String letter;

    /** The baseline lies this fraction of the button's height above its bottom. */
    float baselineDivisor = 3.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LetterButtonsLook)
};
} // namespace Dovrel
