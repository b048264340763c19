#pragma once

#include "BlockTimings.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** One row of the comparison: a plug-in instance in one setting, or the reason it has no figures. */
struct BenchSubject
{
    juce::String name;
    juce::String origin; // where it comes from and in which format, e.g. "calf-plugins, LV2"
    bool isOurs = false;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::String problem;
    BlockTimings best;

    bool hasFigures() const { return plugin != nullptr && problem.isEmpty(); }

    /** Audio seconds per second of processBlock time, for the material's length in seconds. */
    double realTimeFactor (double audioSeconds) const { return audioSeconds / best.processSeconds; }
};
