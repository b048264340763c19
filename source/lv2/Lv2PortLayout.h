#pragma once

#include "parameters/ParameterTable.h"

#include <cstdint>

namespace Dovrel
{
/** The LV2 plug-in's ports and what their values mean.

    Ports are numbered: the stereo audio inputs and outputs, the latency output, the
    host's enabled (bypass) and free-wheeling inputs, then one control input per
    parameter in the table's order. A parameter's port carries its value in the
    parameter's own units (a threshold in dB, a crossover in Hz, a percentage from 0 to
    100), which the table's stored values map to and from. Pure arithmetic: shared by
    the plug-in and the program that writes its Turtle files. */
class Lv2PortLayout
{
public:
    static constexpr std::uint32_t audioIn1 = 0, audioIn2 = 1, audioOut1 = 2, audioOut2 = 3;
    static constexpr std::uint32_t latency = 4, enabled = 5, freeWheeling = 6;
    static constexpr std::uint32_t firstParameter = 7;
    static constexpr std::uint32_t numPorts = firstParameter + (std::uint32_t) numParameters;

    static constexpr std::uint32_t portOf (ParameterIndex index) noexcept
    {
        return firstParameter + (std::uint32_t) index;
    }

    /** The parameter a port carries, or ParameterIndex::count for the other ports. */
    static constexpr ParameterIndex parameterOf (std::uint32_t port) noexcept
    {
        return port >= firstParameter && port < numPorts ? (ParameterIndex) (port - firstParameter)
                                                         : ParameterIndex::count;
    }

    /** The unit of a parameter's port. */
    enum class Unit
    {
        none,
        decibels,
        hertz,
        percent
    };

    struct PortRange
    {
        float minimum, maximum, defaultValue;
    };

    static Unit unitOf (ParameterIndex index) noexcept;
    static PortRange rangeOf (ParameterIndex index) noexcept;
    static bool isLogarithmic (ParameterIndex index) noexcept;

    /** A port value as the parameter's stored value; a value outside the port's range
        counts as its nearest end, one that is no number as the parameter's default. */
    static float toStored (ParameterIndex index, float portValue) noexcept;
    /** A stored value as the port's value. */
    static float toPort (ParameterIndex index, float stored) noexcept;
};
} // namespace Dovrel
