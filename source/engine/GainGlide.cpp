/*
 * Fills a ramp, sized by prepare(), from a linear juce::SmoothedValue each block, either as
 * absolute gains or as gains divided by the target; blocks longer than the ramp are cut to its
 * length.
 */
#include "engine/GainGlide.h"

#include <algorithm>

namespace Dovrel
{
void GainGlide::prepare (double sampleRate, int maxSamples)
{
    // At least one sample, so even a zero maxSamples leaves a valid buffer.
    ramp.assign ((size_t) std::max (1, maxSamples), value.getTargetValue());
    setSampleRate (sampleRate);
}

void GainGlide::setSampleRate (double sampleRate) noexcept
{
    value.reset (sampleRate, glideSeconds);
}

const float* GainGlide::fill (int numSamples) noexcept
{
    const auto n = std::min ((size_t) std::max (0, numSamples), ramp.size());

    if (!value.isSmoothing())
        std::fill (ramp.begin(), ramp.begin() + (std::ptrdiff_t) n, value.getTargetValue());
    else
        for (size_t i = 0; i < n; ++i)
            ramp[i] = value.getNextValue();

    return ramp.data();
}

const float* GainGlide::fillRelative (int numSamples) noexcept
{
    const auto n = std::min ((size_t) std::max (0, numSamples), ramp.size());

    if (!value.isSmoothing())
    {
        std::fill (ramp.begin(), ramp.begin() + (std::ptrdiff_t) n, 1.0f);
        return ramp.data();
    }

    const auto target = value.getTargetValue();
    // Example: with the target at 2 and the glide starting from 1, the values rise from about 0.5
    // to exactly 1.
    for (size_t i = 0; i < n; ++i)
        ramp[i] = value.getNextValue() / target;

    return ramp.data();
}
} // namespace Dovrel
