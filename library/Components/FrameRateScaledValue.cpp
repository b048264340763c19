/*
 * Rescales a FrameRateScaledValue for a new display rate and instantiates it for float and int.
 */
#include "FrameRateScaledValue.h"

#include <cmath>

namespace OV
{
template <typename ValueType> void FrameRateScaledValue<ValueType>::rescale (int framesPerSecond) noexcept
{
    // The current value is left as it was.
    if (framesPerSecond <= 0)
        return;

    const auto rate = (float) framesPerSecond;
    const auto referenceOverRate = referenceRate / rate;
    const auto rateOverReference = rate / referenceRate;

    if (scaling == Scaling::linear)
    {
        // A step of 2 tuned at 60 fps becomes 2 × 60/120 = 1 at 120 fps; an int count of 10 frames
        // becomes 20, or 8 (8.33 truncated) at 50 fps.
        const auto factor = kind == perFrame ? referenceOverRate : rateOverReference;
        current = static_cast<ValueType> ((float) value * factor);
        return;
    }

    // A factor of 0.9 per frame at 60 fps becomes 0.9^0.5 ≈ 0.949 at 120 fps, so two frames still
    // multiply by 0.9.
    if (kind == perFrame)
        current = static_cast<ValueType> (std::pow ((float) value, referenceOverRate));
    else if (kind == frameCount)
        current = static_cast<ValueType> (std::pow ((float) value, rateOverReference));
}

// The meters need float amounts and int frame counts; the library is one translation unit.
template class FrameRateScaledValue<float>;
template class FrameRateScaledValue<int>;
} // namespace OV
