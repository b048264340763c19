#include "dsp/BandSplitter.h"

#include <algorithm>
#include <cmath>

namespace Dovrel
{
namespace
{
    void zero (std::vector<BandSplitter::BiquadState>& states) noexcept
    {
        for (auto& s : states)
            s = {};
    }

    // Filter lengths follow the rate in steps of powers of two, so that the FIRs keep
    // roughly the same duration at any rate.
    int firLengthForRate (float rate)
    {
        const auto requested = (int) (rate / 44100.0f * 1024.0f);
        return std::max (1024, juce::nextPowerOfTwo (requested));
    }
} // namespace

void BandSplitter::reset (float processingSampleRate, float hostSampleRate, int newNumChannels, int maxBlock,
                          bool withLinearPhase)
{
    sampleRate = processingSampleRate;
    numChannels = newNumChannels;
    needsUpdate = true;

    for (auto* c : {&lowLowpass, &highLowpass, &lowHighpass, &highHighpass, &lowAllpass})
        *c = {};

    const auto freshStates = [this] { return std::vector<BiquadState> ((size_t) numChannels, BiquadState{}); };

    for (auto* stages : {&lowLowpassStates, &highLowpassStates, &lowHighpassStates, &highHighpassStates})
        for (auto& stage : *stages)
            stage = freshStates();

    lowAllpassStates = freshStates();

    // The reported latency is in host samples, so it is sized from the host rate and
    // stays the same whatever the oversampling factor.
    const auto hostLength = firLengthForRate (hostSampleRate);
    latencySamples = hostLength + hostLength / 2;

    // The FIR spans the same time at every oversampling factor, so that its delay in
    // host samples is the one reported. Sized from the processing rate alone, the
    // shortest length would cover fewer host samples at low host rates.
    const auto factor = std::max (1, (int) std::lround (sampleRate / std::max (1.0f, hostSampleRate)));
    firLength = hostLength * factor;
    delaySamples = firLength + firLength / 2 - 1;

    maxBlockSamples = maxBlock;
    linearPhaseMade.store (false, std::memory_order_relaxed);
    if (withLinearPhase)
    {
        makeLinearPhase();
        linearPhaseMade.store (true, std::memory_order_release);
    }
    else
    {
        // The high filter's convolvers go first: they read the low one's inputs.
        highFir.release();
        lowFir.release();
        decltype (delayLines)().swap (delayLines);
    }
}

void BandSplitter::makeLinearPhase()
{
    lowFir.prepare (CrossoverFir::Kind::lowPass, sampleRate, firLength, numChannels, maxBlockSamples);
    highFir.prepare (CrossoverFir::Kind::highPass, sampleRate, firLength, numChannels, maxBlockSamples, &lowFir);

    std::vector<OV::CircularBuffer<float>> lines ((size_t) numChannels);
    for (auto& line : lines)
        line.resize (delaySamples + 1);
    delayLines = std::move (lines);
}

void BandSplitter::prepareLinearPhase (float lowCutoffHz, float highCutoffHz, int newSlopeMode)
{
    if (hasLinearPhase())
        return;

    makeLinearPhase();
    lowFir.designNow (lowCutoffHz, newSlopeMode);
    highFir.designNow (highCutoffHz, newSlopeMode);
    linearPhaseMade.store (true, std::memory_order_release);
}

void BandSplitter::makeLpHpPair (BiquadCoefficients& lowpass, BiquadCoefficients& highpass, float cutoffHz)
{
    ++coefficientComputations;
    CrossoverSections::lowAndHighPass (lowpass, highpass, cutoffHz, sampleRate, slopeMode);
}

void BandSplitter::computeAllpass (float cutoffHz)
{
    lowAllpass = CrossoverSections::allpass (cutoffHz, sampleRate, slopeMode);
}

unsigned BandSplitter::usage() const noexcept
{
    // One band passes the input undelayed; the delay line only counts once bands are split.
    if (linearPhase)
        return numBands == 1 ? 0u : usesDelayLines | usesLowConvolvers | (numBands == 3 ? usesHighConvolvers : 0u);

    if (numBands == 1)
        return 0u;

    return usesLowPair | (slopeMode == 1 ? usesSecondSections : 0u) | (numBands == 3 ? usesHighPair : 0u);
}

void BandSplitter::clearUsage (unsigned groups) noexcept
{
    // A group coming back clears all its sections; the second sections of a pair
    // that keeps running in the first are cleared on their own.
    const auto clearPair = [] (std::array<std::vector<BiquadState>, 2>& stages, bool first, bool second)
    {
        if (first)
            zero (stages[0]);
        if (second)
            zero (stages[1]);
    };

    const auto lowBack = (groups & usesLowPair) != 0;
    const auto highBack = (groups & usesHighPair) != 0;
    const auto secondBack = (groups & usesSecondSections) != 0;

    clearPair (lowLowpassStates, lowBack, lowBack || secondBack);
    clearPair (lowHighpassStates, lowBack, lowBack || secondBack);
    clearPair (highLowpassStates, highBack, highBack || secondBack);
    clearPair (highHighpassStates, highBack, highBack || secondBack);
    if (highBack)
        zero (lowAllpassStates);

    if (!hasLinearPhase())
        return;

    if ((groups & usesLowConvolvers) != 0)
        lowFir.clear();

    if ((groups & usesHighConvolvers) != 0)
        highFir.clear();

    if ((groups & usesDelayLines) != 0)
        for (auto& line : delayLines)
            std::fill (line.data.begin(), line.data.end(), 0.0f);
}

void BandSplitter::clearState() noexcept
{
    clearUsage (~0u);
}

void BandSplitter::updateFilters (float lowCutoffHz, float highCutoffHz, int newSlopeMode, int newNumBands,
                                  bool newLinearPhase)
{
    const auto [lowFIRStale, highFIRStale] =
        updateSwitchesAndFilters (lowCutoffHz, highCutoffHz, newSlopeMode, newNumBands, newLinearPhase);

    if (linearPhase && hasLinearPhase())
    {
        if (lowFIRStale)
        {
            lowFir.designNow (lowCutoff, slopeMode);
            ++firComputations;
        }

        if (highFIRStale)
        {
            highFir.designNow (highCutoff, slopeMode);
            ++firComputations;
        }
    }
}

void BandSplitter::designFirs() noexcept
{
    if (!hasLinearPhase())
        return;

    lowFir.designNow (lowCutoff, slopeMode);
    highFir.designNow (highCutoff, slopeMode);
    firComputations += 2;
}

void BandSplitter::followFilters (float lowCutoffHz, float highCutoffHz, int newSlopeMode, int newNumBands,
                                  bool newLinearPhase) noexcept
{
    updateSwitchesAndFilters (lowCutoffHz, highCutoffHz, newSlopeMode, newNumBands, newLinearPhase);
}

std::pair<bool, bool> BandSplitter::updateSwitchesAndFilters (float lowCutoffHz, float highCutoffHz, int newSlopeMode,
                                                              int newNumBands, bool newLinearPhase) noexcept
{
    if (newSlopeMode != slopeMode || newNumBands != numBands || newLinearPhase != linearPhase)
    {
        const auto before = usage();
        slopeMode = newSlopeMode;
        numBands = newNumBands;
        linearPhase = newLinearPhase;
        needsUpdate = true;
        clearUsage (usage() & ~before);
    }

    bool lowFIRStale = false, highFIRStale = false;

    // != is true for a NaN as well, so a NaN never gets stuck as "unchanged".
    if (lowCutoffHz != lowCutoff || needsUpdate)
    {
        makeLpHpPair (lowLowpass, lowHighpass, lowCutoffHz);
        computeAllpass (lowCutoffHz);
        lowCutoff = lowCutoffHz;
        lowFIRStale = true;
    }

    if (highCutoffHz != highCutoff || needsUpdate)
    {
        makeLpHpPair (highLowpass, highHighpass, highCutoffHz);
        highCutoff = highCutoffHz;
        highFIRStale = true;
    }

    needsUpdate = false;
    return {lowFIRStale, highFIRStale};
}

void BandSplitter::moveCutoffs (float lowCutoffHz, float highCutoffHz) noexcept
{
    if (lowCutoffHz != lowCutoff)
    {
        makeLpHpPair (lowLowpass, lowHighpass, lowCutoffHz);
        computeAllpass (lowCutoffHz);
        lowCutoff = lowCutoffHz;
    }

    if (highCutoffHz != highCutoff)
    {
        makeLpHpPair (highLowpass, highHighpass, highCutoffHz);
        highCutoff = highCutoffHz;
    }
}

void BandSplitter::splitPair (const LaneKernels& kernels, int firstChannel, const float* left, const float* right,
                              int numSamples, BandFrame* frames) noexcept
{
    if (linearPhase)
    {
        splitPairLinearPhase (firstChannel, left, right, numSamples, frames);
        return;
    }

    if (numBands == 1)
    {
        for (int n = 0; n < numSamples; ++n)
            frames[n].lanes = {left[n], right != nullptr ? right[n] : 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }

    splitPairIIR (kernels, firstChannel, left, right, numSamples, frames);
}

void BandSplitter::splitPairIIR (const LaneKernels& kernels, int firstChannel, const float* left, const float* right,
                                 int numSamples, BandFrame* frames) noexcept
{
    // A missing right channel runs on a scratch state that is thrown away.
    std::array<BiquadState, 9> scratch{};
    const auto l = (size_t) firstChannel;
    const auto r = (size_t) firstChannel + 1;
    const auto hasRight = right != nullptr && (int) r < numChannels;

    LaneKernels::SplitJob job;
    const auto pairOf = [&] (std::vector<BiquadState>& perChannel, size_t slot) {
        return std::array<BiquadState*, 2>{&perChannel[l], hasRight ? &perChannel[r] : &scratch[slot]};
    };

    job.states = {
        pairOf (lowLowpassStates[0], 0),   pairOf (lowLowpassStates[1], 1),   pairOf (lowHighpassStates[0], 2),
        pairOf (lowHighpassStates[1], 3),  pairOf (highLowpassStates[0], 4),  pairOf (highLowpassStates[1], 5),
        pairOf (highHighpassStates[0], 6), pairOf (highHighpassStates[1], 7), pairOf (lowAllpassStates, 8)};
    job.coefficients = {&lowLowpass, &lowHighpass, &highLowpass, &highHighpass, &lowAllpass};
    job.twoSections = slopeMode == 1;
    job.threeBands = numBands == 3;

    kernels.split (job, left, hasRight ? right : nullptr, numSamples, frames);
}

void BandSplitter::splitPairLinearPhase (int firstChannel, const float* left, const float* right, int numSamples,
                                         BandFrame* frames) noexcept
{
    // A run of samples at a time through the convolvers' block calls.
    constexpr int run = 256;
    jassert (delaySamples + 1 >= run);
    std::array<float, run> delayed, low, high;

    for (int c = 0; c < 2; ++c)
    {
        const auto* input = c == 0 ? left : right;
        const auto channel = (size_t) (firstChannel + c);
        const auto lowLane = (size_t) BandFrame::laneOf (0, c), midLane = (size_t) BandFrame::laneOf (1, c),
                   highLane = (size_t) BandFrame::laneOf (2, c);

        if (input == nullptr || channel >= delayLines.size())
        {
            for (int n = 0; n < numSamples; ++n)
                frames[n].lanes[lowLane] = frames[n].lanes[midLane] = frames[n].lanes[highLane] = 0.0f;
            continue;
        }

        auto& line = delayLines[channel];

        for (int start = 0; start < numSamples; start += run)
        {
            const auto count = std::min (run, numSamples - start);
            const auto* x = input + start;
            auto* out = frames + start;

            // The run's delayed samples all lie before what it writes (the delay is
            // longer than a run), so the run is read, then written, in whole pieces.
            for (int done = 0, from = (line.writeIndex - delaySamples - 1) & line.mask; done < count;)
            {
                const auto piece = std::min (count - done, line.size - from);
                std::copy_n (line.data.data() + from, piece, delayed.data() + done);
                done += piece;
                from = (from + piece) & line.mask;
            }
            line.write (x, count);

            if (numBands == 1)
            {
                for (int n = 0; n < count; ++n)
                {
                    out[n].lanes[lowLane] = x[n];
                    out[n].lanes[midLane] = out[n].lanes[highLane] = 0.0f;
                }
                continue;
            }

            // The high filter's convolver follows the low one's input.
            if (numBands == 3)
                lowFir.convolver (channel).processWith (highFir.convolver (channel), x, low.data(), high.data(), count);
            else
            {
                lowFir.convolver (channel).process (x, low.data(), count);
                std::fill (high.begin(), high.begin() + count, 0.0f);
            }

            // The mid band is whatever the other bands leave, so the bands always sum
            // to the delayed input.
            for (int n = 0; n < count; ++n)
            {
                const auto lowBand = low[(size_t) n], highBand = high[(size_t) n];
                out[n].lanes[lowLane] = lowBand;
                out[n].lanes[midLane] =
                    numBands == 3 ? delayed[(size_t) n] - lowBand - highBand : delayed[(size_t) n] - lowBand;
                out[n].lanes[highLane] = highBand;
            }
        }
    }

    for (int n = 0; n < numSamples; ++n)
        frames[n].lanes[6] = frames[n].lanes[7] = 0.0f;
}
} // namespace Dovrel
