#pragma once

#include "plugin/PluginProcessor.h"

#include <functional>

using namespace Dovrel;

/** A processor driven the way a host drives it: a bus layout, a preparation,
    parameters set through their host-facing objects, then blocks of audio. */
struct EngineHarness
{
    explicit EngineHarness (int channels = 2)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
    }

    void set (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** An oversampling mode and crossover kind with every stage working: noise and
        both distortion stages on, so that a block runs all of the chain. */
    void setBusy (float oversampleMode, float linearPhase)
    {
        set ("oversampleMode", oversampleMode);
        set ("linearPhase", linearPhase);
        set ("noise", 0.5f);
        set ("preDist", 0.5f);
        set ("postDist", 0.5f);
    }

    void prepare (double rate, int maxBlock)
    {
        sampleRate = rate;
        blockSize = maxBlock;
        processor.prepareToPlay (rate, maxBlock);
    }

    /** Runs the signal through in blocks of blockSize (or the sizes given) and returns the output. */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, std::function<int (int)> nextBlockSize = {})
    {
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        int position = 0, index = 0;

        while (position < output.getNumSamples())
        {
            const auto wanted = nextBlockSize ? nextBlockSize (index++) : blockSize;
            const auto size = juce::jmin (wanted, output.getNumSamples() - position);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), position, size);
            processor.processBlock (block, midi);
            position += size;
        }

        return output;
    }

    DovrelAudioProcessor processor;
    double sampleRate = 44100.0;
    int blockSize = 512;
};

inline juce::AudioBuffer<float> makeSignal (int channels, int samples, std::function<float (int, int)> generator)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < samples; ++n)
            buffer.setSample (c, n, generator (c, n));
    return buffer;
}

inline juce::AudioBuffer<float> noiseSignal (int channels, int samples, float amplitude, int seed = 1)
{
    juce::Random random (seed);
    return makeSignal (channels, samples, [&] (int, int) { return amplitude * (2.0f * random.nextFloat() - 1.0f); });
}
