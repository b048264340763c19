#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Dovrel
{
/** Draws a row of three toggle buttons as one pill: the button whose component ID
    is "1x" (or "1") is the rounded left end, "2x" (or "2") the square middle, any
    other ID the rounded right end. Each segment shows its ID. */
class ThreeOptionToggle : public juce::LookAndFeel_V4
{
public:
    ThreeOptionToggle() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    // Proportions of the button height; owners with other button shapes adjust them.
    float textHeightDivisor = 1.15f;
    float strokeDivisor = 8.0f;
    float cornerDivisor = 5.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreeOptionToggle)
};
} // namespace Dovrel
