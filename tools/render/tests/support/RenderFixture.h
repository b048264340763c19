#pragma once

#include "AudioFiles.h"
#include "RenderBinary.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

/** Base of the end-to-end tests: a fresh folder, real audio files in it, and the real
    dovrel-render program run on them. */
class RenderFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    /** Runs dovrel-render in the test folder (through the launcher, if one is given). */
    RenderBinary::Outcome render (const juce::StringArray& arguments, const juce::StringArray& launcher = {}) const;

    /** Writes a recognisable signal as an audio file in the test folder. */
    juce::File writeInput (const juce::String& name, int numChannels, int numSamples, double sampleRate = 44100.0,
                           int bitsPerSample = 24) const;

    /** The latency the summary reports, or -1. */
    static int reportedLatency (const RenderBinary::Outcome& outcome);

    /** The latency the engine itself reports, built and prepared as the renderer does,
        for an oversampling mode given as its display text. */
    static int engineLatency (const juce::String& oversampleMode, double sampleRate = 44100.0, int blockSize = 512,
                              int numChannels = 2);

    /** The shift k for which output[n] == input[n - k] on every sample both hold, searched
        in [-maxLag, maxLag]; nullopt when no shift makes them equal. */
    static std::optional<int> exactLag (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                        int maxLag);

    TemporaryFolder folder;
};
