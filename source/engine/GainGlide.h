#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace Dovrel
{
/** A gain that glides to a new value instead of stepping at a block boundary.

    Each block, setTarget() and then fill() give one value per sample; the ramp is
    shared by all channels. At rest every value is exactly the target, so a steady
    setting sounds exactly as it would without the glide. */
class GainGlide
{
public:
    static constexpr double glideSeconds = 0.02;

    /** Sizes the ramp for blocks of up to maxSamples. Allocates. */
    void prepare (double sampleRate, int maxSamples);

    /** A new rate: the glide length stays glideSeconds; any glide under way ends. */
    void setSampleRate (double sampleRate) noexcept;

    void setTarget (float target) noexcept { value.setTargetValue (target); }

    /** Ends any glide: the next block starts at the target. */
    void jumpToTarget() noexcept { value.setCurrentAndTargetValue (value.getTargetValue()); }

    float getTarget() const noexcept { return value.getTargetValue(); }
    bool isGliding() const noexcept { return value.isSmoothing(); }

    /** The next numSamples values (numSamples up to the prepared size). */
    const float* fill (int numSamples) noexcept;

    /** The next numSamples values divided by the target: 1 at rest, exactly. For
        gains that are applied as they are and only need the glide on top. */
    const float* fillRelative (int numSamples) noexcept;

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> value{1.0f};
    std::vector<float> ramp;
};
} // namespace Dovrel
