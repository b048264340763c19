#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Dovrel
{
/** Draws a band's two-value threshold slider as a scale: the parts above the upper
    and below the lower threshold are shaded, the thresholds are lines, and the
    scale's corners are rounded off in the background colour. No thumbs are drawn
    and they travel the full height. */
class ThresholdSliderLook : public juce::LookAndFeel_V4
{
public:
    ThresholdSliderLook() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    int getSliderThumbRadius (juce::Slider&) override { return 0; }

    /** Set by every draw from the slider's width; the band display and its gain look
        round their own shapes with it. */
    float cornerSize = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThresholdSliderLook)
};
} // namespace Dovrel
