#pragma once

// juce::NormalisableRange is all it needs, so the engine can use it without the
// plug-in and interface modules.
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace OV
{
/** A logarithmic range from start to end: 0 maps to start, 1 to end, values in
    between are spaced evenly in log-frequency. There is no snapping step. */
template <typename ValueType> juce::NormalisableRange<ValueType> LogNormRange (ValueType start, ValueType end)
{
    const ValueType logMin = std::log (start);
    const ValueType logRange = std::log (end) - std::log (start);

    return juce::NormalisableRange<ValueType> (
        start, end,
        [logMin, logRange] (ValueType rangeStart, ValueType rangeEnd, ValueType x)
        {
            x = std::clamp (x, ValueType (0), ValueType (1));
            return std::clamp (std::exp (x * logRange + logMin), rangeStart, rangeEnd);
        },
        [logMin, logRange] (ValueType rangeStart, ValueType rangeEnd, ValueType v)
        {
            v = std::clamp (v, rangeStart, rangeEnd);
            return (std::log (v) - logMin) / logRange;
        },
        [] (ValueType rangeStart, ValueType rangeEnd, ValueType v) { return std::clamp (v, rangeStart, rangeEnd); });
}
} // namespace OV
