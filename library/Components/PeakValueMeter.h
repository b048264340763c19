#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FrameRateScaledValue.h"

#include <atomic>
#include <functional>

namespace OV
{
/** A vertical level bar with a peak-hold line.

    Once per display frame the owner calls update(): the meter pulls a level
    (nominally 0…1) from its source, lets the bar decay, holds the peak line for a
    while and then lets it fall ever faster. The four timing constants are public so
    that the owner can rescale them whenever the display frame rate changes; until
    then they are the values for 60 frames per second.
*/
class PeakValueMeter : public juce::Component
{
public:
    explicit PeakValueMeter (std::function<float()> levelSource);

    /** One animation step; the meter repaints its own area when the bar or the line moved. */
    void update();

    /** Rescales the four timing constants to the given display rate. */
    void setFrameRate (int framesPerSecond) noexcept;

    /** Bar height and peak line position, as fractions 0…1 of the meter height. */
    float getLevel() const noexcept { return level; }
    float getPeak() const noexcept { return peak; }

    /** Takes the highest decibel level published since the last call and leaves
        -80 dB in its place, so the next frame sees only what arrives after this one.
        Returns it as a fraction of a -80…0 dB scale: 0 below -80 dB, 1 at 0 dB and above. */
    static float takePeakFromDecibels (std::atomic<float>& peakDecibels) noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Colour colour{0xff000000}; // bar and peak line; the owner sets it before each paint

    FrameRateScaledValue<float> decay{0.01f, FrameRateScaledValue<float>::perFrame};
    FrameRateScaledValue<int> hold{60, FrameRateScaledValue<int>::frameCount};
    FrameRateScaledValue<float> initialFallSpeed{0.001f, FrameRateScaledValue<float>::perFrame};
    FrameRateScaledValue<float> fallAcceleration{1.2f, FrameRateScaledValue<float>::perFrame,
                                                 FrameRateScaledValue<float>::Scaling::growthFactor};

private:
    std::function<float()> source;

    juce::Rectangle<float> bounds;
    juce::Path clipShape; // rebuilt on resize only, so painting a frame builds no path
    float lineThickness = 1.0f;
    float halfLineThickness = 0.5f;
    float thicknessDivisor = 100.0f;
    float cornerSize = 0.0f;
    float cornerDivisor = 100.0f;

    float level = 0.0f;
    float peak = 0.0f;
    float fallSpeed = 0.0f;
    int holdCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakValueMeter)
};
} // namespace OV
