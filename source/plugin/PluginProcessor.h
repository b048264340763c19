#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/DovrelEngine.h"
#include "parameters/ParameterTable.h"
#include "plugin/LatencyReporter.h"

#include <array>
#include <atomic>
#include <vector>

namespace Dovrel
{
/** The plug-in: a three-band upward/downward dynamics processor between two
    morphing waveshaping stages, with optional oversampling. */
class DovrelAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    DovrelAudioProcessor();
    ~DovrelAudioProcessor() override = default;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParamLayout();

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    /** Back to silence: the host stopped the stream (a transport stop, a seek). */
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    /** The host's own bypass: the input, delayed by the reported latency. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Selects the oversampler for a mode (1 = 2x, 2 = 8x, anything else = none) and
        the engine's chain for that rate; returns whether the rate changed. Every rate
        is prepared in advance, so this never allocates. */
    bool checkAndUpdateOversampler (int oversampleMode);

    /** True when this band is bypassed and both other bands are bypassed too. */
    bool areAllBandsBypassed (bool thisBandBypassed, const juce::String& otherBandA,
                              const juce::String& otherBandB) const;

    juce::AudioProcessorValueTreeState apvts;

    juce::String presetName{"-init-"};
    juce::String presetPath;
    int presetId = 1;
    std::atomic<bool> hasBeenPrepared{false};
    std::atomic<bool> preDistortionSelected{true};
    /** Counts the states restored from outside, so that an open editor follows them. */
    std::atomic<int> stateRestorations{0};

private:
    /** The audio path. Its state is its own; the processor hands it the parameter
        values once per block and reports its latency to the host. */
    DovrelEngine engine;

public:
    const DovrelEngine& getEngine() const noexcept { return engine; }

    /** The levels the editor's meters and curve display read. */
    using DynamicsVisualizerData = EngineLevels::Band;
    DynamicsVisualizerData& lowVisualizerData = engine.getLevels().low;
    DynamicsVisualizerData& midVisualizerData = engine.getLevels().mid;
    DynamicsVisualizerData& highVisualizerData = engine.getLevels().high;
    std::atomic<float>& preLevelNegative = engine.getLevels().preLevelNegative;
    std::atomic<float>& preLevelPositive = engine.getLevels().preLevelPositive;
    std::atomic<float>& postLevelNegative = engine.getLevels().postLevelNegative;
    std::atomic<float>& postLevelPositive = engine.getLevels().postLevelPositive;

    std::atomic<int> latency2x{0};
    std::atomic<int> latency8x{0};
    std::atomic<int> crossoverLatency{0};
    std::atomic<int> oversamplingLatency{0};
    std::atomic<int> linearPhaseLatency{0};

    /** Every parameter's current value, read through the cached pointers. A value
        that is no finite number (a damaged automation lane) reads as the default. */
    ParameterSnapshot readParameters() const noexcept;

private:
    /** Whether a switch parameter is on: its stored value is not zero. */
    bool isOn (const juce::String& parameterID) const;

    int numOutputChannels() const;

    /** What the reported latency depends on, read at one moment. */
    struct LatencyInputs
    {
        int oversampleMode = 0;
        bool linearPhaseOn = false;
        int numBands = 3;
        bool allBandsBypassed = false;
        int oversampler2x = 0, oversampler8x = 0, crossovers = 0;

        /** Latency of the oversampler the mode selects, in host samples. */
        int oversampling() const;
        /** Latency of the linear-phase crossovers, in host samples. */
        int linearPhase() const;
        bool operator== (const LatencyInputs& other) const;
    };

    LatencyInputs readLatencyInputs() const;
    /** Computes the latency of the current values; tells the host only where that is
        safe (see LatencyReporter), else the reporter's next tick does. */
    void updateLatency();
    /** On the message thread: makes linear phase if it is chosen and not made yet. */
    void prepareLinearPhaseIfChosen();
    void processWithHostBypass (juce::AudioBuffer<float>& buffer, bool hostBypassed);

    /** The current value of every parameter in the table's order, looked up once so that
        each block reads them without searching by ID. */
    using ParameterValues = std::array<std::atomic<float>*, (size_t) numParameters>;
    static ParameterValues findParameterValues (juce::AudioProcessorValueTreeState& state);

    ParameterValues parameters = findParameterValues (apvts);

    /** The parameter objects in the table's order. The latency reads its values from them:
        it runs in their change notification, before the tree state's raw values follow. */
    std::array<juce::RangedAudioParameter*, (size_t) numParameters> parameterObjects = findParameterObjects (apvts);
    static std::array<juce::RangedAudioParameter*, (size_t) numParameters>
    findParameterObjects (juce::AudioProcessorValueTreeState& state);
    /** A parameter's current value in its own range, through its object; a value that is
        no finite number reads as the default. */
    float currentValue (ParameterIndex index) const noexcept;

    // Last, so that its timer stops before anything it reads goes away.
    LatencyReporter latencyReporter{[this] { updateLatency(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DovrelAudioProcessor)
};
} // namespace Dovrel
