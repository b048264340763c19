#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/BandSettings.h"
#include "dsp/BandSplitter.h"
#include "dsp/DistortionSettings.h"
#include "dsp/DistortionStage.h"
#include "DSP/EnvelopeDetector.h"
#include "engine/DynamicsLanes.h"
#include "dsp/DynamicsProcessor.h"
#include "engine/EngineLevels.h"
#include "dsp/simd/LaneKernels.h"
#include "dsp/simd/LaneTypes.h"
#include "engine/ParameterSnapshot.h"

#include <array>
#include <vector>

namespace Dovrel
{
/** The chain at one processing rate: input gain, pre distortion, the band split
    with the three dynamics processors, post distortion, output gain.

    A block runs stage by stage: each channel through the input stage, then each
    channel pair through the split and the dynamics with both channels and all three
    bands as SIMD lanes (LaneKernels), then each channel through the output stage.
    The per-sample path, which runs every sample through all stages one at a time,
    remains as the reference the tests hold the lanes path to.

    The engine keeps one chain per oversampling factor, all prepared up front, so
    that switching the factor on the audio thread only selects another chain (and
    clears it) instead of re-preparing one. */
class ProcessingChain
{
public:
    /** Per-sample values of the gliding controls for one block, shared by all
        channels. The band and stage entries are relative to the gains that the
        settings already apply (1 at rest). */
    struct Ramps
    {
        const float* inputGain = nullptr;
        const float* outputGain = nullptr;
        const float* mix = nullptr;
        std::array<const float*, 3> bandGain{};
        const float* preGain = nullptr;
        const float* postGain = nullptr;
    };

    explicit ProcessingChain (EngineLevels& levelsToPublish);

    /** Sizes everything for a processing rate, the host rate (which fixes the
        crossover latency) and a channel count; clears all state. Allocates. */
    void prepare (float processingSampleRate, float hostSampleRate, int numChannels);

    /** Silences every filter, convolver and detector, so that nothing the chain
        held comes out when it runs again. Never allocates. */
    void clearState() noexcept;

    /** Derives all settings from the parameters, once per block. */
    void configure (const ParameterSnapshot& parameters) noexcept;

    /** Runs the chain over the block in place. The ramps must hold at least as many
        values as the block has samples. */
    void process (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept;

    /** Runs every sample through the per-sample units one at a time instead of
        block by block with the channel pair as SIMD lanes. The result is the same
        up to rounding; the tests compare the two. */
    void setScalarPath (bool useScalarPath) noexcept { scalarPath = useScalarPath; }

    /** The SIMD loops the lanes path runs (the best this machine has by default). */
    void setKernels (const LaneKernels& kernelsToUse) noexcept { kernels = kernelsToUse; }

    float getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return (int) bandSamples.size(); }
    const BandSplitter& getSplitter() const noexcept { return splitter; }

private:
    void processScalar (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept;
    void processLanes (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept;
    void processPairBands (int firstChannel, float* left, float* right, int start, int numSamples,
                           const Ramps& ramps) noexcept;
    void processStageIn (float* samples, int numSamples, const Ramps& ramps, bool metered) noexcept;
    void processStageOut (float* samples, int numSamples, const Ramps& ramps, bool metered) noexcept;
    float processSample (float x, int channel, int n, const Ramps& ramps, bool metered) noexcept;

    /** Each band's dynamics processor with its fixed tuning, low to high. */
    std::array<std::pair<DynamicsProcessor*, const DynamicsProcessor::BandTuning*>, 3> bandDynamics() noexcept;

    EngineLevels& levels;
    float sampleRate = 0.0f;

    BandSettings lowBandSettings, midBandSettings, highBandSettings;
    DynamicsProcessor lowDynamics, midDynamics, highDynamics;
    BandSplitter splitter;
    std::vector<std::array<float, 3>> bandSamples;

    DistortionSettings preDistortionSettings, postDistortionSettings;
    DistortionStage preDistortion{&preDistortionSettings}, postDistortion{&postDistortionSettings};
    bool preDistortionActive = false, postDistortionActive = false;

    OV::EnvelopeDetector preNegativeDetector, prePositiveDetector, postNegativeDetector, postPositiveDetector;

    // The band frames of one piece of a block; blocks run in pieces of this size.
    static constexpr int framesPerPiece = 256;
    std::array<BandFrame, framesPerPiece> frames;
    bool scalarPath = false;
    LaneKernels kernels = LaneKernels::best();

    float speedFactor = DynamicsProcessor::initialSpeedFactor;
    bool allBandsBypassed = false, bandsSkipped = false;

    // The dynamics processors point at this chain's own settings and levels.
    JUCE_DECLARE_NON_COPYABLE (ProcessingChain)
};
} // namespace Dovrel
