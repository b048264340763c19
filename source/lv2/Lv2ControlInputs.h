#pragma once

#include "parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace Dovrel
{
class DovrelAudioProcessor;

/** The parameters' control input ports, read at the start of every run.

    A port whose value changed since the last cycle sets its parameter; one the host has
    held still leaves the parameter to whatever else set it (the editor, a restored
    state). A port's first value, when it is the port's default, counts as held still:
    a session saved before the parameters were ports restores only the plug-in's state,
    and the host's defaults in the ports must not override it.

    The audio thread neither locks, allocates nor wakes another thread here: the value
    goes into the parameter and into the value the engine reads, both atomics, and the
    parameter's listeners (the editor, the latency report, the saved state) hear of it
    from the message thread, through takeChanged(). */
class Lv2ControlInputs
{
public:
    explicit Lv2ControlInputs (DovrelAudioProcessor& processor);

    void connect (ParameterIndex index, const float* port) noexcept;

    /** Sets the parameter of every port that changed. Audio thread. */
    void apply() noexcept;

    /** The parameters set by apply() since the last call, one bit each by index. */
    std::uint64_t takeChanged() noexcept;

    /** Whether the port holds its default and has never set its parameter: then the
        parameter is what something else (a restored state, the editor) set, whatever
        the host shows. Any thread. */
    bool holdsItsDefault (ParameterIndex index) const noexcept;

private:
    static constexpr std::size_t count = (std::size_t) numParameters;
    static_assert (count <= 64, "one bit a parameter");

    std::array<const float*, count> ports{};
    std::array<std::uint32_t, count> lastSeen{};
    std::array<bool, count> seen{};
    std::array<float, count> portDefaults{};
    std::array<juce::RangedAudioParameter*, count> parameters{};
    std::array<std::atomic<float>*, count> engineValues{};
    std::atomic<std::uint64_t> changed{0}, everSet{0};
};
} // namespace Dovrel
