#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OV
{
/** Draws buttons as an icon path fitted into the button: the icon alone
    (style 0), the icon in a rounded box (style 1) or the icon with an outline
    (style 2). A pressed (or toggled-on) button uses the "down" colours and can
    shrink or grow its icon by downScale.

    Owners overwrite the colours from the current theme in their own paint().
*/
class SimplePathButtonLook : public juce::LookAndFeel_V4
{
public:
    SimplePathButtonLook() = default;

    /** Loads the icon from JUCE path data. */
    SimplePathButtonLook (const void* iconPathData, size_t numBytes);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    /** Draws into the area; scale sizes the icon while down. Refits the icon in place. */
    void drawButton (juce::Graphics&, juce::Rectangle<float> area, bool down, float scale);

    /** The box of style 1, which is also the area left for the icon. */
    juce::Rectangle<float> getBoxArea (juce::Rectangle<float> area) const;

    /** The box the icon is fitted into (proportions kept, centred). */
    juce::Rectangle<float> getIconArea (juce::Rectangle<float> area, bool down, float scale) const;

    juce::Path icon;
    juce::Colour iconColour{0xff0f0b0c};
    juce::Colour iconDownColour{0xffbd3b3b};
    juce::Colour outlineColour{0xff292929};
    juce::Colour boxFillColour{0xffbebebe};
    juce::Colour boxFillDownColour{0xfff24f4f};
    float downScale = 1.0f;          // icon size factor while down
    float iconScale = 1.0f;          // icon size as a fraction of the available area
    float boxOutlineDivisor = 8.0f;  // box outline thickness = height / divisor
    float boxCornerDivisor = 5.0f;   // box corner size = height / divisor
    float iconOutlineDivisor = 5.0f; // icon outline thickness = height / divisor
    int style = 0;                   // 0 = icon only, 1 = boxed, 2 = icon with outline

private:
    /** The area shrunk by half a stroke on every side, never below zero size. */
    static juce::Rectangle<float> insetByHalf (juce::Rectangle<float> area, float thickness);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimplePathButtonLook)
};
} // namespace OV
