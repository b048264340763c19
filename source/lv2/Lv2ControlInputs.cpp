#include "lv2/Lv2ControlInputs.h"

#include "lv2/Lv2PortLayout.h"
#include "plugin/PluginProcessor.h"

#include <cstring>

namespace Dovrel
{
Lv2ControlInputs::Lv2ControlInputs (DovrelAudioProcessor& processor)
{
    for (const auto& p : parameterTable)
    {
        const auto i = (std::size_t) p.index;
        parameters[i] = processor.apvts.getParameter (p.id);
        engineValues[i] = processor.apvts.getRawParameterValue (p.id);
        portDefaults[i] = Lv2PortLayout::rangeOf (p.index).defaultValue;
        jassert (parameters[i] != nullptr && engineValues[i] != nullptr);
    }
}

void Lv2ControlInputs::connect (ParameterIndex index, const float* port) noexcept
{
    ports[(std::size_t) index] = port;
}

void Lv2ControlInputs::apply() noexcept
{
    std::uint64_t setNow = 0;

    for (std::size_t i = 0; i < count; ++i)
    {
        if (ports[i] == nullptr)
            continue;

        const auto value = *ports[i];
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);

        if (seen[i] && bits == lastSeen[i])
            continue;

        const auto first = !seen[i];
        seen[i] = true;
        lastSeen[i] = bits;

        if (first && value == portDefaults[i])
            continue;

        // The parameter's own value first, then the engine's copy of it, computed as the
        // tree state would compute it when told: the same number either way.
        auto& parameter = *parameters[i];
        const auto stored = Lv2PortLayout::toStored ((ParameterIndex) i, value);
        parameter.setValue (parameter.convertTo0to1 (stored));
        engineValues[i]->store (parameter.convertFrom0to1 (parameter.getValue()));
        setNow |= std::uint64_t{1} << i;
    }

    if (setNow != 0)
    {
        changed.fetch_or (setNow);
        everSet.fetch_or (setNow, std::memory_order_relaxed);
    }
}

bool Lv2ControlInputs::holdsItsDefault (ParameterIndex index) const noexcept
{
    const auto i = (std::size_t) index;
    const auto neverSet = (everSet.load (std::memory_order_relaxed) & (std::uint64_t{1} << i)) == 0;
    // The port as the host holds it now: a value it has just written there that the
    // audio thread has not taken yet counts too.
    return neverSet && ports[i] != nullptr && *ports[i] == portDefaults[i];
}

std::uint64_t Lv2ControlInputs::takeChanged() noexcept
{
    return changed.exchange (0);
}
} // namespace Dovrel
