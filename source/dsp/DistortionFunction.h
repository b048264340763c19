#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace Dovrel
{
/** A waveshaper transfer curve, tabulated over the inputs -5 ... +5 in steps of
    0.02, with the output gains that keep it about as loud as the dry signal at
    the lowest and the highest drive.

    The curves are constant data, initialised at compile time, so they can be read
    from any thread and during the static initialisation of other files. */
struct DistortionFunction
{
    static constexpr int numValues = 501;
    static constexpr float minInput = -5.0f;
    static constexpr float maxInput = 5.0f;
    static constexpr float valuesPerUnit = (float) (numValues - 1) / (maxInput - minInput);

    /** Entry i holds the output for the input -5 + 0.02 * i. */
    std::array<float, numValues> values;
    float gainAtMinDrive;
    float gainAtMaxDrive;
};

/** The seven transfer curves. */
namespace DistortionCurves
{
    extern const DistortionFunction clip;
    extern const DistortionFunction plain;
    extern const DistortionFunction razor;
    extern const DistortionFunction neatFold;
    extern const DistortionFunction dented;
    extern const DistortionFunction fat;
    extern const DistortionFunction circle;
} // namespace DistortionCurves

/** The curves in the order the type control slides through them. */
inline constexpr std::array allDistortionFunctions{
    &DistortionCurves::clip,   &DistortionCurves::plain, &DistortionCurves::razor,  &DistortionCurves::neatFold,
    &DistortionCurves::dented, &DistortionCurves::fat,   &DistortionCurves::circle,
};

inline constexpr int totalNumDistortionFunctions = (int) allDistortionFunctions.size();

/** The stretch of the type control (0 ... 1) between two neighbouring curves. */
inline constexpr float oneFunctionNormalizedSpace = 1.0f / (float) (totalNumDistortionFunctions - 1);

/** The curve's output for an input, linearly interpolated between the table
    entries; inputs beyond +-5 read the end entries. */
inline float valueAt (const DistortionFunction& function, float input) noexcept
{
    constexpr int last = DistortionFunction::numValues - 1;

    // Written so that NaN lands on the first entry instead of an undefined int conversion.
    const float position = input >= DistortionFunction::minInput
                               ? (std::min (input, DistortionFunction::maxInput) - DistortionFunction::minInput) *
                                     DistortionFunction::valuesPerUnit
                               : 0.0f;
    const int index = (int) position;
    const float fraction = position - (float) index;

    const int upper = std::clamp (index + 1, 0, last);
    const int lower = std::clamp (index, 0, last);

    if (fraction >= 1.0f)
        return function.values[(size_t) upper];

    return (1.0f - fraction) * function.values[(size_t) lower] + fraction * function.values[(size_t) upper];
}
} // namespace Dovrel
