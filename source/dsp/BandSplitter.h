#pragma once

#include <juce_dsp/juce_dsp.h>

#include "DSP/CircularBuffer.h"
#include "dsp/CrossoverFir.h"
#include "dsp/CrossoverSections.h"
#include "dsp/simd/LaneKernels.h"
#include "dsp/simd/LaneTypes.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Dovrel
{
/** Splits each channel into low, mid and high bands at two crossover frequencies,
    a channel pair at a time.

    IIR mode uses Linkwitz-Riley crossovers, 24 dB/oct (two Butterworth sections per
    filter) or 12 dB/oct (one section, high-pass inverted); the high band runs
    through an all-pass at the low crossover so that the bands sum to an all-pass.
    Linear-phase mode turns the magnitude of the same low-pass and high-pass into
    symmetric FIRs run in FFT convolvers, and takes the mid band as the delayed
    input minus the other two, so the bands sum exactly to the delayed input.

    Call reset() before anything else and when the rate or channel count changes (it
    is the only call that allocates; construction does not), updateFilters() once per
    block and splitPair() for each channel pair.

    updateFilters() designs the FIRs it needs where it is called. The engine's audio
    thread instead calls followFilters(), which never designs, and moves the
    crossovers with moveCutoffs() and planLinearPhase(): the FIRs then follow through
    their CrossoverFir, designed by the process's design service and crossfaded in.
*/
class BandSplitter
{
public:
    using BiquadCoefficients = CrossoverSections::Coefficients;
    using BiquadState = CrossoverSections::State;

    BandSplitter() = default;

    /** Sizes everything for a processing rate (host rate times the oversampling
        factor), a channel count and blocks of up to maxBlockSamples (at the
        processing rate; it decides how far ahead an FIR design is due), clears all
        filter state and forces the next updateFilters() to recompute every
        coefficient set. Allocates. */
    void reset (float processingSampleRate, float hostSampleRate, int numChannels, int maxBlockSamples = 0,
                bool withLinearPhase = true);

    /** What only linear phase needs, the FIRs with their convolvers and the delay
        lines, takes most of a splitter's memory: reset() may leave it out, and this
        makes it later, designed for these cutoffs, off the audio thread while the
        audio thread splits in IIR mode. It touches nothing the audio thread uses
        until it is done: from then on, hasLinearPhase() is true and the audio thread
        may switch to linear phase. Allocates. */
    void prepareLinearPhase (float lowCutoffHz, float highCutoffHz, int slopeMode);

    /** Whether the linear-phase split is made (always, after a reset() with it). */
    bool hasLinearPhase() const noexcept { return linearPhaseMade.load (std::memory_order_acquire); }

    /** Recomputes only what a change of these values makes stale. slopeMode is
        1 for 24 dB/oct and 0 for 12 dB/oct; numBands is 1, 2 or 3. Cutoffs must
        already lie within 20 Hz ... sampleRate / 2.01. Filters, convolvers and delay
        lines that this call brings back into use start from silence, so nothing
        they held from before comes out. Never allocates. */
    void updateFilters (float lowCutoffHz, float highCutoffHz, int slopeMode, int numBands, bool linearPhase);

    /** What updateFilters() does but for the FIRs: the switches take effect, the IIR
        filters follow the cutoffs, and nothing is designed. The FIRs follow through
        planLinearPhase(). Never allocates. */
    void followFilters (float lowCutoffHz, float highCutoffHz, int slopeMode, int numBands, bool linearPhase) noexcept;

    /** Moves the crossovers as a glide does, every few samples: the IIR filters'
        coefficients follow at once (their state stays, as in updateFilters()). */
    void moveCutoffs (float lowCutoffHz, float highCutoffHz) noexcept;

    /** Once per block before splitting it, on the audio thread: takes the FIR designs
        the worker finished (crossfading to them) and asks for new ones where the
        cutoffs differ from those last asked for. lowAt (n) and highAt (n) give the
        cutoff in Hz at sample n of the block; a crossover that moves is designed for
        only while its FIR plays (at rest, also while it does not). mayWait: offline,
        where a due design may be made or waited for here. */
    template <typename LowAt, typename HighAt>
    void planLinearPhase (int numSamples, bool lowMoves, bool highMoves, bool mayWait, LowAt&& lowAt,
                          HighAt&& highAt) noexcept
    {
        if (!hasLinearPhase())
            return;

        const auto plan = [&] (CrossoverFir& fir, bool inUse, bool moves, auto&& cutoffAt)
        {
            const auto openings = fir.planBlock (numSamples, inUse, mayWait);
            if (!inUse && moves)
                return;

            // The first opening where the cutoff has moved, the same sample in any blocks.
            // At rest, the design is the exact one.
            for (int i = 0; i < openings.count; ++i)
            {
                const auto cutoff = cutoffAt (std::min (openings.first + i * openings.spacing, numSamples - 1));
                if (fir.wants (cutoff, slopeMode, !moves))
                {
                    fir.request (i, cutoff, slopeMode, !moves);
                    return;
                }
            }
        };
        plan (lowFir, linearPhase && numBands >= 2, lowMoves, lowAt);
        plan (highFir, linearPhase && numBands == 3, highMoves, highAt);
    }

    /** Designs both FIRs for the current cutoffs and slope where it is called, in use
        or not, so that they are ready when linear phase is switched on. For
        preparation. */
    void designFirs() noexcept;

    CrossoverFir& getLowFir() noexcept { return lowFir; }
    CrossoverFir& getHighFir() noexcept { return highFir; }
    const CrossoverFir& getLowFir() const noexcept { return lowFir; }
    const CrossoverFir& getHighFir() const noexcept { return highFir; }

    /** Silences every filter, convolver and delay line; keeps the coefficients. */
    void clearState() noexcept;

    /** Splits numSamples of the channels firstChannel and firstChannel + 1 into
        frames, both channels' filters side by side as SIMD lanes. right is nullptr when
        firstChannel is the last channel; its lanes then hold 0. */
    void splitPair (const LaneKernels& kernels, int firstChannel, const float* left, const float* right, int numSamples,
                    BandFrame* frames) noexcept;

    float getLowCutoff() const noexcept { return lowCutoff; }
    float getHighCutoff() const noexcept { return highCutoff; }
    int getFirLength() const noexcept { return firLength; }

    /** Latency of the linear-phase split in host-rate samples. */
    int getLatencySamples() const noexcept { return latencySamples; }

    /** makeLpHpPair() calls and FIR designs made where the splitter is called (not by
        a worker) so far, so that callers can see what an updateFilters() call
        recomputed. */
    int getCoefficientComputations() const noexcept { return coefficientComputations; }
    int getFirComputations() const noexcept { return firComputations; }

private:
    // The tests' per-sample reference model splits on this state.
    friend class ReferenceSplitter;

    /** Fills a low-pass and a high-pass section for one crossover frequency, using
        sampleRate and slopeMode. */
    void makeLpHpPair (BiquadCoefficients& lowpass, BiquadCoefficients& highpass, float cutoffHz);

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

    // The linear-phase split's FIRs, with their convolvers, and the delay lines. They
    // belong to whoever makes them (reset(), prepareLinearPhase()) until
    // linearPhaseMade is set, and are shared with the audio thread from then on.
    CrossoverFir lowFir, highFir;
    std::vector<OV::CircularBuffer<float>> delayLines;
    std::atomic<bool> linearPhaseMade{false};
    int maxBlockSamples = 0;

    /** Makes the FIRs and the delay lines (undesigned). */
    void makeLinearPhase();

    int firLength = 1024;
    int delaySamples = 1535;

    int latencySamples = 1536;
    int coefficientComputations = 0;
    int firComputations = 0;

    /** The switches and the IIR filters of updateFilters(); returns which FIRs a
        cutoff change or a switch made stale. */
    std::pair<bool, bool> updateSwitchesAndFilters (float lowCutoffHz, float highCutoffHz, int slopeMode, int numBands,
                                                    bool linearPhase) noexcept;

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
    void splitPairLinearPhase (int firstChannel, const float* left, const float* right, int numSamples,
                               BandFrame* frames) noexcept;
    void splitPairIIR (const LaneKernels& kernels, int firstChannel, const float* left, const float* right,
                       int numSamples, BandFrame* frames) noexcept;
};
} // namespace Dovrel
