#pragma once

#include <juce_dsp/juce_dsp.h>

#include "DSP/CircularBuffer.h"
#include "DSP/Convolver.h"
#include "dsp/simd/LaneKernels.h"
#include "dsp/simd/LaneTypes.h"

#include <array>
#include <complex>
#include <memory>
#include <vector>

namespace Dovrel
{
/** Splits each channel into low, mid and high bands at two crossover frequencies,
    one sample at a time.

    IIR mode uses Linkwitz-Riley crossovers, 24 dB/oct (two Butterworth sections per
    filter) or 12 dB/oct (one section, high-pass inverted); the high band runs
    through an all-pass at the low crossover so that the bands sum to an all-pass.
    Linear-phase mode turns the magnitude of the same low-pass and high-pass into
    symmetric FIRs run in FFT convolvers, and takes the mid band as the delayed
    input minus the other two, so the bands sum exactly to the delayed input.

    Call reset() when the rate or channel count changes (it is the only call that
    allocates), updateFilters() once per block and splitSample() for each sample.
*/
class BandSplitter
{
public:
    /** b0, b1, b2, a1, a2, normalised by a0. Double precision, coefficients and
        state alike: at 8x oversampling a 20 Hz crossover puts the poles so close to
        z = 1 that float state alone bends the band sum by several dB. */
    using BiquadCoefficients = std::array<double, 5>;

    /** x1, x2, y1, y2 of one filter stage for one channel. */
    using BiquadState = std::array<double, 4>;

    /** Working buffers of one FIR design. */
    struct IRContainers
    {
        std::vector<float> taps;
        std::vector<std::complex<float>> timeDomain;
        std::vector<std::complex<float>> spectrum;
    };

    BandSplitter();

    /** Sizes everything for a processing rate (host rate times the oversampling
        factor) and a channel count, clears all filter state and forces the next
        updateFilters() to recompute every coefficient set. Allocates. */
    void reset (float processingSampleRate, float hostSampleRate, int numChannels);

    /** Recomputes only what a change of these values makes stale. slopeMode is
        1 for 24 dB/oct and 0 for 12 dB/oct; numBands is 1, 2 or 3. Cutoffs must
        already lie within 20 Hz ... sampleRate / 2.01. Filters, convolvers and delay
        lines that this call brings back into use start from silence, so nothing
        they held from before comes out. Never allocates. */
    void updateFilters (float lowCutoffHz, float highCutoffHz, int slopeMode, int numBands, bool linearPhase);

    /** Moves the crossovers as a glide does, every few samples: the IIR filters'
        coefficients follow at once (their state stays, as in updateFilters()). */
    void moveCutoffs (float lowCutoffHz, float highCutoffHz) noexcept;

    /** Silences every filter, convolver and delay line; keeps the coefficients. */
    void clearState() noexcept;

    /** Filters one sample of one channel into bands[0..2] (low, mid, high). Bands
        that the current band count does not produce are set to 0. */
    void splitSample (int channel, float input, float* bands) noexcept;

    /** Splits numSamples of the channels firstChannel and firstChannel + 1 into
        frames, with the same result as splitSample() sample by sample (both
        channels' filters run side by side as SIMD lanes). right is nullptr when
        firstChannel is the last channel; its lanes then hold 0. */
    void splitPair (const LaneKernels& kernels, int firstChannel, const float* left, const float* right, int numSamples,
                    BandFrame* frames) noexcept;

    /** Fills a low-pass and a high-pass section for one crossover frequency, using
        sampleRate and slopeMode. */
    void makeLpHpPair (BiquadCoefficients& lowpass, BiquadCoefficients& highpass, float cutoffHz);

    /** Turns the impulse response in ir.timeDomain into zero-phase magnitude taps
        centred in the buffer, and loads them into every convolver. */
    void calculateFIR (IRContainers& ir, std::vector<OV::Convolver>& convolvers);

    float sampleRate = 44100.0f;
    int numChannels = 0;
    int slopeMode = 1;
    int numBands = 3;
    bool linearPhase = false;
    float lowCutoff = 0.0f, highCutoff = 0.0f;
    bool needsUpdate = true;

    BiquadCoefficients lowLowpass, highLowpass, lowHighpass, highHighpass, lowAllpass;

    // Per stage, one state per channel. Each crossover filter may run twice in series.
    std::array<std::vector<BiquadState>, 2> lowLowpassStates, highLowpassStates;
    std::array<std::vector<BiquadState>, 2> lowHighpassStates, highHighpassStates;
    std::vector<BiquadState> lowAllpassStates;

    // Used only while sampling an impulse response for an FIR design.
    std::array<BiquadState, 2> impulseState;

    std::vector<OV::Convolver> lowConvolvers, highConvolvers;
    IRContainers lowFIR, highFIR;
    std::vector<OV::CircularBuffer<float>> delayLines;
    std::unique_ptr<juce::dsp::FFT> designFFT;

    int firLength = 1024;
    int convolverSize = 2048;
    int delaySamples = 1535;

    /** Latency of the linear-phase split in host-rate samples. */
    int latencySamples = 1536;

    /** Counts makeLpHpPair() and calculateFIR() calls, so that callers can see what
        an updateFilters() call recomputed. */
    int coefficientComputations = 0;
    int firComputations = 0;

private:
    static double processBiquad (const BiquadCoefficients& c, BiquadState& s, double x) noexcept;

    /** What the current slope, band count and crossover kind run, one bit per group
        of filter state. */
    enum Usage : unsigned
    {
        usesLowPair = 1u << 0,
        usesSecondSections = 1u << 1,
        usesHighPair = 1u << 2,
        usesLowConvolvers = 1u << 3,
        usesHighConvolvers = 1u << 4,
        usesDelayLines = 1u << 5
    };
    unsigned usage() const noexcept;
    void clearUsage (unsigned groups) noexcept;
    void computeAllpass (float cutoffHz);
    void designFIR (const BiquadCoefficients& section, IRContainers& ir, std::vector<OV::Convolver>& convolvers);
    void splitIIR (int channel, float x, float* bands) noexcept;
    void splitLinearPhase (int channel, float x, float* bands) noexcept;
    void splitPairLinearPhase (int firstChannel, const float* left, const float* right, int numSamples,
                               BandFrame* frames) noexcept;
    void splitPairIIR (const LaneKernels& kernels, int firstChannel, const float* left, const float* right,
                       int numSamples, BandFrame* frames) noexcept;
};
} // namespace Dovrel
