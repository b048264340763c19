#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What the command line asks of the peer benchmark. */
struct PeerBenchOptions
{
    double seconds = 20.0;
    int rounds = 3;
    juce::File vst3;
    bool markdownOnly = false;
    bool helpOnly = false;

    /** Reads the arguments after the program's name; nothing when they make no sense, with the reason in error. */
    static std::optional<PeerBenchOptions> parse (const juce::StringArray& arguments, juce::String& error);

    static juce::String usage();
};
