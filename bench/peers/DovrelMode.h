#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** A way of running Dovrel VX worth its own row: a name, and the parameters that
    differ from the defaults as (parameter ID, the value as the plug-in shows it). */
struct DovrelMode
{
    juce::String name;
    std::vector<std::pair<juce::String, juce::String>> settings;

    /** The modes that cost the most differently: oversampling and linear-phase crossovers. */
    static std::vector<DovrelMode> all();
};
