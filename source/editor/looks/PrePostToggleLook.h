#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Dovrel
{
/** Draws a toggle button as a two-part "Pre" / "Post" switch; on selects "Pre". */
class PrePostToggleLook : public juce::LookAndFeel_V4
{
public:
    PrePostToggleLook() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrePostToggleLook)
};
} // namespace Dovrel
