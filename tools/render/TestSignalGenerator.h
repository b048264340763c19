#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short stereo groove to try the engine on without one's own audio: a kick and
    snare pattern with hi-hats (decaying pulses with strong transients, which dynamics
    processing changes audibly), a quieter sustained two-note tone, and a little noise.
    The same every time. */
class TestSignalGenerator
{
public:
    static constexpr double defaultSampleRate = 44100.0;
    static constexpr double defaultSeconds = 8.0;

    static juce::AudioBuffer<float> generate (double seconds, double sampleRate = defaultSampleRate);
};
