/*
 * An audio processor that delays every channel by a fixed sample count through per-channel ring
 * buffers. It reports that count as latency from prepareToPlay. It also records the sample rate,
 * block sizes and channel count it was driven with, so tests can check how a host used it.
 */
#include "DelayingProcessor.h"

DelayingProcessor::DelayingProcessor (int delaySamples)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      delay (delaySamples)
{
}

bool DelayingProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    // Only mono or stereo is accepted, with input matching output, so a three-channel file is
    // refused.
    return (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo()) &&
           layouts.getMainInputChannelSet() == output;
}

void DelayingProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    preparedSampleRate = sampleRate;
    preparedBlockSize = maximumExpectedSamplesPerBlock;
    // Each ring holds delay + 1 zeroed samples, so the first delay outputs are silence.
    lines.assign ((size_t) getTotalNumOutputChannels(), std::vector<float> ((size_t) delay + 1, 0.0f));
    position = 0;
    setLatencySamples (delay);
}

void DelayingProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    smallestBlock = std::min (smallestBlock, buffer.getNumSamples());
    largestBlock = std::max (largestBlock, buffer.getNumSamples());
    channelsSeen = buffer.getNumChannels();

    const auto length = (size_t) delay + 1;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto& line = lines[(size_t) channel];
            line[position] = buffer.getSample (channel, i);
            // Reads the slot written delay frames ago. With delay 2, frame 2 reads slot 0, which
            // holds input 0. With delay 0 the ring length is 1, so the sample passes straight
            // through.
            buffer.setSample (channel, i, line[(position + 1) % length]);
        }
        // A single position is shared by all channels and advanced once per frame.
        position = (position + 1) % length;
    }
}
