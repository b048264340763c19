#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OV
{
/** An animation constant that is applied once per display frame, tuned at a
    reference frame rate and rescaled so that the motion it drives takes the same
    time at any other rate.

    Two ways of rescaling exist. A linear value is either an amount added per frame
    (kind perFrame: fewer frames per second need bigger steps) or a number of frames
    (any other kind: more frames per second need more of them). A growth factor is
    multiplied in once per frame and is rescaled by a power instead; kind perFrame
    treats it like an amount per frame, kind frameCount the other way round, and any
    other kind leaves it alone.

    ValueType is float, or int for frame counts (the scaled product is truncated).
*/
template <typename ValueType> class FrameRateScaledValue
{
public:
    enum class Scaling
    {
        linear,
        growthFactor
    };

    static constexpr int frameCount = 0;
    static constexpr int perFrame = 1;

    FrameRateScaledValue (ValueType valueAtReferenceRate, int scalingKind,
                          Scaling scalingType = Scaling::linear) noexcept
        : value (valueAtReferenceRate), current (valueAtReferenceRate), kind (scalingKind), scaling (scalingType)
    {
    }

    /** Recomputes the current value for the given display rate. A rate that is not
        positive cannot be shown and is ignored. */
    void rescale (int framesPerSecond) noexcept;

    ValueType get() const noexcept { return current; }
    operator ValueType() const noexcept { return current; }

    ValueType value;             // at the reference rate
    ValueType current;           // at the rate last set, used per frame
    float referenceRate = 60.0f; // frames per second the value was tuned at
    int kind;
    Scaling scaling;
};

// Defined in FrameRateScaledValue.cpp for the two types in use.
extern template class FrameRateScaledValue<float>;
extern template class FrameRateScaledValue<int>;
} // namespace OV
