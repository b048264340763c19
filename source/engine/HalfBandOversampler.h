#pragma once

#include "dsp/simd/HalfBandKernels.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace Dovrel
{
/** 2x, 4x or 8x oversampling through cascaded linear-phase half-band FIR stages: the
    same filters, the same output and the same latency as juce::dsp::Oversampling<float>
    with filterHalfBandFIREquiripple stages of the settings below, at a fraction of
    the cost.

    JUCE shifts every filter's whole state by hand at each sample and sums the taps
    one output at a time. Here each stage keeps its history in a linear buffer that
    the block is appended to (moved back once per block), computes only the phase
    that is not trivial, folds the symmetric taps and runs consecutive outputs as SIMD
    lanes (HalfBandKernels: four, or eight where the machine has AVX2). Every lane adds
    the taps up in JUCE's order, so the sums round as JUCE's do.

    Used as juce::dsp::Oversampling is: processSamplesUp(), processing of the returned
    block in place, then processSamplesDown(). Only prepare() allocates. */
class HalfBandOversampler
{
public:
    struct StageSettings
    {
        float widthUp, attenuationUp, widthDown, attenuationDown;
    };

    /** Transition width (normalised) and stopband level (dB) of the up- and
        downsampling filters of each 2x stage, the first at the host rate. */
    static constexpr std::array<StageSettings, 3> stageSettings{
        {{0.05f, -90.0f, 0.06f, -75.0f}, {0.1f, -80.0f, 0.12f, -65.0f}, {0.1f, -70.0f, 0.12f, -55.0f}}};
    static constexpr int maxStages = (int) stageSettings.size();

    /** Designs the filters of the first numStages stages (1 to 3) and sizes
        everything for host blocks of up to maxHostBlock samples, then clears the
        state. Allocates. */
    void prepare (int numChannels, int numStages, int maxHostBlock);

    /** Every filter back to silence. */
    void reset() noexcept;

    /** In host samples; fractional as JUCE's, and computed the same way, so equal to it. */
    float getLatencyInSamples() const noexcept { return latency; }

    size_t getOversamplingFactor() const noexcept { return (size_t) 1 << numStages; }
    int getNumStages() const noexcept { return numStages; }
    int getNumChannels() const noexcept { return numChannels; }

    /** Upsamples the input (at most the prepared channels and block size) and returns
        the oversampled block, factor times as long, which stays valid until the next
        call. Like JUCE's it has every prepared channel; any the input lacks are not
        processed. Before prepare(), an empty block. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    /** Downsamples the block returned by the last processSamplesUp() into output, which
        must have the host block's length. Before prepare(), leaves output alone. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    /** The loops the stages run: by default the fastest this machine has; tests and
        benchmarks set the others to compare them. */
    void setKernels (const HalfBandKernels& kernelsToUse) noexcept { kernels = kernelsToUse; }
    const HalfBandKernels& getKernels() const noexcept { return kernels; }

private:
    /** One direction of a stage: the taps of the phase that is not trivial, folded
        (fir[0], fir[2], ..., fir[2 * half]), and the centre tap. */
    struct HalfBand
    {
        std::vector<float> taps;
        float centre = 0.0f;
        int half = 0;
        int order = 0;

        void design (float transitionWidth, float attenuationDb);
        /** Samples the filter looks back over before the first of a block. */
        int span() const noexcept { return 2 * half + 1; }
    };

    struct Stage
    {
        HalfBand up, down;
        /** Per channel: the upsampler's doubled input, the downsampler's even and
            odd input, each after its history, and the oversampled output. */
        std::vector<float> upHistory, evenHistory, oddHistory, output;
        int upStride = 0, evenStride = 0, oddStride = 0, outputStride = 0;

        void prepare (int index, int numChannels, int maxInput);
        void clear() noexcept;
        void upsample (const HalfBandKernels& kernels, int channel, const float* input, int numInput) noexcept;
        void downsample (const HalfBandKernels& kernels, int channel, float* destination, int numOutput) noexcept;
        float* outputOf (int channel) noexcept { return output.data() + channel * outputStride; }
    };

    std::array<Stage, maxStages> stages;
    std::vector<float*> lastStageChannels;
    HalfBandKernels kernels = HalfBandKernels::best();
    int numChannels = 0, numStages = 1, maxHostBlock = 0;
    float latency = 0.0f;
};
} // namespace Dovrel
