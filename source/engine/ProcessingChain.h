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
    The tests hold this to a per-sample reference model of their own, which they put
    in place of the lanes path with setReferencePath().

    The engine keeps one chain per oversampling factor, all prepared up front, so
    that switching the factor on the audio thread only selects another chain (and
    clears it) instead of re-preparing one.

    Parameters that glide (the engine's EngineGlides) arrive as per-sample values.
    The distortion stages follow them sample by sample. The gain computers of the
    dynamics and the IIR crossovers follow them on a grid of gridHostSamples host
    samples (counted from preparation, so that the grid is the same whatever the
    block sizes): the crossovers' coefficients are recomputed at every grid point,
    and the gain computers' values run in a straight line from one grid point's
    values to the next one's (one grid step late). A parameter at rest costs nothing
    and gives exactly what a steady setting gives. */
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

        /** The parameters that move in this block, in their own range (as in
            ParameterSnapshot); nullptr for each one at rest. */
        std::array<const float*, 3> thresholdBottom{}, thresholdTop{};
        const float* depth = nullptr;
        const float* speed = nullptr;
        const float* lowCutoff = nullptr;
        const float* highCutoff = nullptr;

        /** Pre, then post stage. */
        struct Stage
        {
            const float* amount = nullptr;
            const float* drive = nullptr;
            const float* type = nullptr;

            bool moves() const noexcept { return amount != nullptr || drive != nullptr || type != nullptr; }
        };
        std::array<Stage, 2> stages{};
    };

    /** Host samples between the points at which the gain computers and the IIR
        crossovers take up the values of the parameters that glide. */
    static constexpr int gridHostSamples = 8;

    explicit ProcessingChain (EngineLevels& levelsToPublish);

    /** Sizes everything for a processing rate, the host rate (which fixes the
        crossover latency and the grid), a channel count and blocks of up to
        maxSamples at the processing rate; clears all state. Allocates. */
    void prepare (float processingSampleRate, float hostSampleRate, int numChannels, int maxSamples,
                  bool withLinearPhase = true);

    /** Makes the linear-phase split if prepare() left it out, designed for these
        parameters' crossovers, while the audio thread may run this chain in IIR mode
        (see BandSplitter::prepareLinearPhase()). Allocates. */
    void prepareLinearPhase (const ParameterSnapshot& parameters);

    /** Silences every filter, convolver and detector, so that nothing the chain
        held comes out when it runs again. Never allocates. */
    void clearState() noexcept;

    /** Derives all settings from the parameters, once per block. */
    void configure (const ParameterSnapshot& parameters) noexcept;

    /** Computes every crossover filter for the parameters of the last configure(),
        the linear-phase FIRs included whether they play or not. Designs FIRs: for
        preparation, not for the audio thread. */
    void designFilters() noexcept;

    /** Offline, a block may make or wait for an FIR design that is due (see
        CrossoverFir); in real time it never does. */
    void setNonRealtime (bool isNonRealtime) noexcept { nonRealtime = isNonRealtime; }

    /** The crossover frequency in Hz for a crossover parameter (0 ... 1), as the
        splitter takes it: at most a little below half the processing rate. */
    float cutoffHzFor (float parameter) const noexcept;

    /** Runs the chain over the block in place. The ramps must hold at least as many
        values as the block has samples. */
    void process (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept;

    /** What runs a block's stages, split and dynamics in place of the lanes path,
        with the segments and cutoffs already planned: for the tests' reference model
        (which reads this chain's state as a friend). nullptr: the lanes path. */
    using ReferencePath = void (*) (ProcessingChain& chain, juce::dsp::AudioBlock<float> block, const Ramps& ramps,
                                    int meterChannel) noexcept;
    void setReferencePath (ReferencePath path) noexcept { referencePath = path; }

    /** The SIMD loops the lanes path runs (the best this machine has by default). */
    void setKernels (const LaneKernels& kernelsToUse) noexcept { kernels = kernelsToUse; }

    float getSampleRate() const noexcept { return sampleRate; }
    BandSplitter& getSplitter() noexcept { return splitter; }
    int getNumChannels() const noexcept { return numChannels; }
    const BandSplitter& getSplitter() const noexcept { return splitter; }

private:
    /** A stretch of a block between grid points (the whole block when nothing moves
        on the grid): the crossovers for it, and the gain computers' glide over it,
        if they glide. */
    struct Segment
    {
        int start = 0, end = 0;
        float lowCutoff = 0.0f, highCutoff = 0.0f;
        bool dynamicsGlide = false;
        DynamicsLanes::Glide glide;
    };

    using BandValues = std::array<DynamicsProcessor::ComputerValues, 3>;

    void planSegments (const Ramps& ramps, int numSamples) noexcept;
    BandValues gridValuesAt (const Ramps& ramps, int n) const noexcept;
    BandValues configuredValues() const noexcept;

    void processLanes (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept;
    void processPairBands (int firstChannel, float* left, float* right, const Segment& segment, int start,
                           int numSamples, const Ramps& ramps) noexcept;
    void processStageIn (float* samples, int numSamples, const Ramps& ramps, bool metered) noexcept;
    void processStageOut (float* samples, int numSamples, const Ramps& ramps, bool metered) noexcept;

    /** Whether a stage runs in this block: its amount is on or moves. */
    bool stageRuns (size_t stage, const Ramps& ramps) const noexcept;
    /** The stage's output for sample n of the block, following what of its controls moves. */
    float processStageSample (size_t stage, float x, int n, const Ramps& ramps) const noexcept;

    /** Each band's dynamics processor with its fixed tuning, low to high. */
    std::array<std::pair<DynamicsProcessor*, const DynamicsProcessor::BandTuning*>, 3> bandDynamics() noexcept;

    EngineLevels& levels;
    float sampleRate = 0.0f;

    BandSettings lowBandSettings, midBandSettings, highBandSettings;
    DynamicsProcessor lowDynamics, midDynamics, highDynamics;
    BandSplitter splitter;
    int numChannels = 0;

    DistortionSettings preDistortionSettings, postDistortionSettings;
    DistortionStage preDistortion{&preDistortionSettings}, postDistortion{&postDistortionSettings};
    bool preDistortionActive = false, postDistortionActive = false;
    std::array<float, 2> stageUserGains{1.0f, 1.0f};

    OV::EnvelopeDetector preNegativeDetector, prePositiveDetector, postNegativeDetector, postPositiveDetector;
    // The metered channel's input to the pre stage, kept until its post stage, where
    // both stages' swings are followed in one loop.
    std::vector<float> preStageInput;

    // The band frames of one piece of a block; blocks run in pieces of this size.
    static constexpr int framesPerPiece = 256;
    std::array<BandFrame, framesPerPiece> frames;
    ReferencePath referencePath = nullptr;
    bool nonRealtime = false;
    LaneKernels kernels = LaneKernels::best();

    float speedFactor = DynamicsProcessor::initialSpeedFactor;
    bool allBandsBypassed = false, bandsSkipped = false;

    // The parameters as this block's configure() found them, for the grid.
    ParameterSnapshot targets;
    float lowCutoffTarget = 20.0f, highCutoffTarget = 20.0f;
    int slopeMode = 1, numBands = 3;
    bool linearPhase = false;

    // The grid: processing samples since preparation and between grid points.
    std::int64_t clock = 0;
    int gridSamples = gridHostSamples;

    // The gain computers at the last grid point and at the one before: between grid
    // points they run from the one before to the last. At rest both are the values
    // configure() derived.
    BandValues lastGridValues{}, previousGridValues{};
    bool dynamicsAtRest = true;

    std::vector<Segment> segments;
    int numSegments = 0;

    friend class ReferenceChain;

    // The dynamics processors point at this chain's own settings.
    JUCE_DECLARE_NON_COPYABLE (ProcessingChain)
};
} // namespace Dovrel
