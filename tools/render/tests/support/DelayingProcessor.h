#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A stand-in engine that delays its input by a fixed number of samples and reports
    exactly that as its latency, once prepared, as a real engine does. It records how
    the renderer drove it. */
class DelayingProcessor : public juce::AudioProcessor
{
public:
    explicit DelayingProcessor (int delaySamples);

    int smallestBlock = std::numeric_limits<int>::max();
    int largestBlock = 0;
    int preparedBlockSize = 0;
    double preparedSampleRate = 0.0;
    int channelsSeen = 0;
    bool released = false;

    const juce::String getName() const override { return "Delaying"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override { released = true; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    int delay;
    std::vector<std::vector<float>> lines;
    size_t position = 0;
};
