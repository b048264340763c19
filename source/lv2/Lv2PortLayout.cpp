/*
 * Converts each parameter between its stored value and its port value according to its kind.
 * rangeOf derives a port's minimum, maximum and default by passing the stored ones through toPort.
 * toStored clamps into that port range, converts back, and clamps again into the stored range.
 */
#include "lv2/Lv2PortLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Dovrel
{
namespace
{
    // By the bits, so that no floating-point mode or compiler option can hide a NaN.
    bool isNumber (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        // Only a NaN fails: its exponent bits are all set and its fraction is nonzero. An infinity
        // passes and is clamped to the range's nearest end.
        return (bits & 0x7f800000u) != 0x7f800000u || (bits & 0x007fffffu) == 0;
    }

    // The crossover's stored 0…1 spans 20 Hz to 20 kHz, three decades.
    constexpr float lowestHz = 20.0f;
    constexpr float decades = 3.0f;
} // namespace

Lv2PortLayout::Unit Lv2PortLayout::unitOf (ParameterIndex index) noexcept
{
    switch (describe (index).kind)
    {
    case ParameterKind::level:
    case ParameterKind::signedLevel:
    case ParameterKind::noiseLevel:
        return Unit::decibels;
    case ParameterKind::frequency:
        return Unit::hertz;
    case ParameterKind::percent:
        return Unit::percent;
    case ParameterKind::plainNumber:
    case ParameterKind::toggle:
    case ParameterKind::option:
    case ParameterKind::integer:
        break;
    }
    return Unit::none;
}

bool Lv2PortLayout::isLogarithmic (ParameterIndex index) noexcept
{
    return describe (index).kind == ParameterKind::frequency;
}

Lv2PortLayout::PortRange Lv2PortLayout::rangeOf (ParameterIndex index) noexcept
{
    const auto& p = describe (index);
    return {toPort (index, p.start), toPort (index, p.end), toPort (index, p.defaultValue)};
}

float Lv2PortLayout::toPort (ParameterIndex index, float stored) noexcept
{
    const auto& p = describe (index);
    switch (p.kind)
    {
    case ParameterKind::frequency:
        // Stored 0 gives 20 Hz, 1 gives 20 kHz, and 0.5 gives 20 × 10^1.5, about 632 Hz.
        return lowestHz * std::pow (10.0f, decades * stored);
    case ParameterKind::level:
    case ParameterKind::signedLevel:
    case ParameterKind::noiseLevel:
    case ParameterKind::plainNumber:
    case ParameterKind::percent:
        return realValue (index, stored);
    case ParameterKind::toggle:
    case ParameterKind::option:
    case ParameterKind::integer:
        break;
    }
    return stored;
}

float Lv2PortLayout::toStored (ParameterIndex index, float portValue) noexcept
{
    const auto& p = describe (index);
    if (!isNumber (portValue))
        return p.defaultValue;

    const auto range = rangeOf (index);
    const auto v = std::clamp (portValue, range.minimum, range.maximum);
    float stored = v;

    switch (p.kind)
    {
    case ParameterKind::frequency:
        // The inverse of toPort: 632 Hz gives log10(31.6) / 3, about 0.5.
        stored = std::log10 (v / lowestHz) / decades;
        break;
    case ParameterKind::signedLevel:
        stored = v / p.displayMax;
        break;
    case ParameterKind::level:
    case ParameterKind::noiseLevel:
    case ParameterKind::plainNumber:
    case ParameterKind::percent:
        // Linear over the display range: with a range from −60 to 0, a port value of −15 gives
        // 0.75.
        stored = (v - p.displayMin) / (p.displayMax - p.displayMin);
        break;
    case ParameterKind::toggle:
        stored = v > 0.5f ? 1.0f : 0.0f;
        break;
    case ParameterKind::option:
    case ParameterKind::integer:
        // Rounded to the nearest whole choice, so 2.6 gives 3.
        stored = std::round (v);
        break;
    }
    return std::clamp (stored, p.start, p.end);
}
} // namespace Dovrel
