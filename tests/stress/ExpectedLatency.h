#pragma once

#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"

using namespace Dovrel;

/** The latency the plug-in must report for the parameter values it holds now: the
    oversampler's for modes 1 and 2, plus the crossovers' while linear phase is on
    with more than one band and not every band bypassed. */
inline int expectedLatency (DovrelAudioProcessor& processor)
{
    namespace ID = ParameterIDs;
    const auto value = [&processor] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };

    const auto mode = (int) value (ID::oversampleMode);
    const auto oversampling = mode == 1 ? processor.latency2x.load() : (mode == 2 ? processor.latency8x.load() : 0);

    const auto allBypassed =
        value (ID::bypassLow) != 0.0f && value (ID::bypassMid) != 0.0f && value (ID::bypassHigh) != 0.0f;
    const auto crossovers = value (ID::linearPhase) != 0.0f && (int) value (ID::numBands) != 1 && !allBypassed
                                ? processor.crossoverLatency.load()
                                : 0;

    return oversampling + crossovers;
}

/** Seconds from an environment variable, or the fallback when it is unset or unreadable. */
inline double secondsFromEnvironment (const char* name, double fallback)
{
    const auto text = juce::SystemStats::getEnvironmentVariable (name, {});
    const auto seconds = text.getDoubleValue();
    return seconds > 0.0 ? seconds : fallback;
}
