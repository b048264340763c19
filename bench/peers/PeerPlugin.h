#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A multiband compressor of another project, packaged in Debian, to time beside ours. */
struct PeerPlugin
{
    juce::String name;
    juce::String debianPackage;
    juce::String lv2Uri;

    /** The peers, by the URIs their packages' TTL files declare. */
    static std::vector<PeerPlugin> all();
};
