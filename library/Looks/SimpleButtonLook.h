#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OV
{
/** Draws text buttons and toggle buttons as a rounded box with centred text:
    filled in the foreground colour (style 0) or outlined on the background
    colour (style 1); a pressed (or toggled-on) button is filled with the pressed
    colour and shows its text in the background colour.

    Owners overwrite the colours from the current theme in their own paint().
*/
class SimpleButtonLook : public juce::LookAndFeel_V4
{
public:
    SimpleButtonLook() = default;

    /** Draws the whole button with its text; owners leave the button's own text empty,
        which JUCE would draw on top. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Draws a toggle button as pressed while it is on. */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    void drawButton (juce::Graphics&, juce::Button&, bool down);

    /** The rounded box of a width × height button; outlines are centred on its edge. */
    juce::Rectangle<float> getBoxArea (int width, int height) const;

    juce::Font font;
    juce::String text; // drawn unless useComponentID is set
    int style = 0;     // 0 = filled, 1 = outlined
    juce::Colour backgroundColour{0xfff1f1f1};
    juce::Colour foregroundColour{0xff0f0b0c};
    juce::Colour pressedColour{0xffbd3b3b};
    float outlineDivisor = 8.0f; // outline thickness = button height / divisor
    float cornerDivisor = 5.0f;  // corner size = button height / divisor
    bool useComponentID = false; // draw the button's component ID instead of text

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleButtonLook)
};
} // namespace OV
