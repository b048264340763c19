/*
 * Checks HalfBandOversampler against juce::dsp::Oversampling set up with fixed stage settings, for
 * every mix of stage count, channel count, block size and test signal. The run helper drives each
 * host block through the oversampler: it upsamples, applies a tanh nonlinearity in place, then
 * downsamples back into the host block, calling a check callback on the oversampled block and then
 * on the host block. The reference's blocks are recorded first, and the class under test is then
 * compared with them in the same order. Further tests check that latency and oversampling factor
 * match JUCE's, that the AVX2 kernels give the baseline's floats bit for bit, that reset matches a
 * fresh instance, that processing and reset do not allocate, and that calls made before prepare
 * change nothing.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "engine/HalfBandOversampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Dovrel;

namespace HalfBandOversamplerTest
{
// Both oversamplers are prepared for this size, and no entry of blockSequence exceeds it, so no
// host block is larger than the buffers were sized for.
constexpr int maxBlock = 512;
// Not a multiple of most block sizes, so the last block is usually short: in blocks of 7, 3000 =
// 428 × 7 + 4 leaves a final block of 4 samples, and in blocks of 512 the last one has 440.
constexpr int signalLength = 3000;

/** juce::dsp::Oversampling set up as the engine sets it up, with the stage settings
    written out here rather than taken from the class under test. */
std::unique_ptr<juce::dsp::Oversampling<float>> makeJuceOversampler (int numChannels, int numStages)
{
    struct Stage
    {
        float widthUp, attenuationUp, widthDown, attenuationDown;
    };
    // Stage i of the chain uses row i. The first stage has the narrowest transition bands and the
    // most attenuation. With only three rows, numStages above three would read past the table.
    constexpr Stage stages[] = {
        {0.05f, -90.0f, 0.06f, -75.0f}, {0.1f, -80.0f, 0.12f, -65.0f}, {0.1f, -70.0f, 0.12f, -55.0f}};

    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) numChannels);
    // Starts from an empty list, so the stages added below are the only ones.
    oversampler->clearOversamplingStages();
    for (int i = 0; i < numStages; ++i)
        oversampler->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                           stages[i].widthUp, stages[i].attenuationUp, stages[i].widthDown,
                                           stages[i].attenuationDown);
    // Allocates JUCE's internal buffers for host blocks of up to maxBlock samples.
    oversampler->initProcessing ((size_t) maxBlock);
    return oversampler;
}

enum class Signal
{
    random,
    sine
};

// Two calls with the same kind, channel count and seed give identical buffers, which every
// comparison below relies on. The seed matters only for the random kind. The sine's frequency
// grows with the channel index and its phase is offset by c radians, so the channels differ.
juce::AudioBuffer<float> makeSignal (Signal kind, int numChannels, unsigned seed)
{
    juce::AudioBuffer<float> buffer (numChannels, signalLength);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);

    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < signalLength; ++n)
            buffer.setSample (c, n,
                              kind == Signal::random
                                  ? dist (rng)
                                  : 0.95f * std::sin (0.0371f * (float) (c + 1) * (float) n + (float) c));
    return buffer;
}

/** Host block sizes; 0 stands for a varying sequence, empty blocks included. */
std::vector<int> blockSequence (int blockSize)
{
    // A positive size is used for every block, because run cycles through the vector by index
    // modulo its size.
    if (blockSize > 0)
        return {blockSize};
    // Includes an empty block, the full 512 and one short of it. One pass covers 1466 samples, so
    // 3000 samples take two passes plus part of a third.
    return {1, 7, 512, 0, 64, 3, 200, 511, 2, 33, 128, 5};
}

/** A nonlinear step between up and down, so that the downsampler sees what a real
    chain gives it, the same on both sides. */
void shape (juce::dsp::AudioBlock<float> block)
{
    for (size_t c = 0; c < block.getNumChannels(); ++c)
    {
        auto* samples = block.getChannelPointer (c);
        for (size_t n = 0; n < block.getNumSamples(); ++n)
            samples[n] = std::tanh (1.5f * samples[n]);
    }
}

// Iterates over a's dimensions only, so b must have at least as many channels and samples.
float maxDifference (const juce::dsp::AudioBlock<float>& a, const juce::dsp::AudioBlock<float>& b)
{
    auto worst = 0.0f;
    for (size_t c = 0; c < a.getNumChannels(); ++c)
        for (size_t n = 0; n < a.getNumSamples(); ++n)
            worst = std::max (worst, std::abs (a.getSample ((int) c, (int) n) - b.getSample ((int) c, (int) n)));
    return worst;
}

/** Runs the signal through, block by block, with processSamplesUp, shape and
    processSamplesDown; calls check with each oversampled block and each host
    block, in that order. */
template <typename Oversampler, typename Check>
void run (Oversampler& oversampler, juce::AudioBuffer<float>& signal, const std::vector<int>& blocks, Check&& check)
{
    juce::dsp::AudioBlock<float> whole (signal);
    size_t next = 0;
    for (int start = 0; start < signal.getNumSamples(); ++next)
    {
        // The modulo repeats the sequence. The min trims the final block to what is left of the
        // signal.
        const auto length = std::min (blocks[next % blocks.size()], signal.getNumSamples() - start);
        auto host = whole.getSubBlock ((size_t) start, (size_t) length);
        // A zero-length host block still goes through up, shape and down, and the check is still
        // called twice for it. The loop ends because start only has to reach the end through the
        // positive entries.
        auto oversampled = oversampler.processSamplesUp (host);
        check (oversampled);
        shape (oversampled);
        // Writes the downsampled result over the host block in place, so the signal buffer ends up
        // holding the processed output.
        oversampler.processSamplesDown (host);
        check (host);
        start += length;
    }
}

//==============================================================================
struct Case
{
    // A blockSize of 0 selects the varying sequence from blockSequence.
    int numStages, numChannels, blockSize;
    Signal signal;
};

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    // Two stage counts, two channel counts, five block sizes and two signals make 40 cases.
    for (auto stages : {1, 3})
        for (auto channels : {1, 2})
            for (auto block : {1, 7, 64, 512, 0})
                for (auto signal : {Signal::random, Signal::sine})
                    cases.push_back ({stages, channels, block, signal});
    return cases;
}

std::string caseName (const Case& c)
{
    // For example, three stages, two channels, block size 0 and sine give
    // "3Stages_2Channels_VaryingBlocks_Sine".
    return std::to_string (c.numStages) + "Stages_" + std::to_string (c.numChannels) + "Channels_" +
           (c.blockSize > 0 ? "Block" + std::to_string (c.blockSize) : std::string ("VaryingBlocks")) + "_" +
           (c.signal == Signal::random ? "Random" : "Sine");
}

// Lets gtest print a failing Case by its name rather than as raw bytes.
void PrintTo (const Case& c, std::ostream* os)
{
    *os << caseName (c);
}

class HalfBandOversamplerMatchesJuce : public ::testing::TestWithParam<Case>
{
};

TEST_P (HalfBandOversamplerMatchesJuce, OversampledAndDownsampledBlocks)
{
    const auto& param = GetParam();
    auto reference = makeJuceOversampler (param.numChannels, param.numStages);
    HalfBandOversampler oversampler;
    oversampler.prepare (param.numChannels, param.numStages, maxBlock);

    const auto blocks = blockSequence (param.blockSize);
    // Both buffers use seed 7, so the two oversamplers start from identical input.
    auto expectedSignal = makeSignal (param.signal, param.numChannels, 7);
    auto actualSignal = makeSignal (param.signal, param.numChannels, 7);

    // The reference's blocks, in order; the oversampled ones and the host ones alternate.
    std::vector<juce::AudioBuffer<float>> expected;
    // Because run checks the oversampled block before the host block, the recorded blocks
    // alternate between the two kinds, and the second run must meet them in the same order.
    run (*reference, expectedSignal, blocks,
         [&] (const juce::dsp::AudioBlock<float>& block)
         {
             juce::AudioBuffer<float> copy ((int) block.getNumChannels(), (int) block.getNumSamples());
             block.copyTo (copy);
             expected.push_back (std::move (copy));
         });

    size_t index = 0;
    auto worst = 0.0f;
    run (oversampler, actualSignal, blocks,
         [&] (const juce::dsp::AudioBlock<float>& block)
         {
             // An ASSERT inside the lambda returns only from the lambda, so run keeps going. The
             // EXPECT_EQ on index afterwards catches a mismatch in the number of blocks.
             ASSERT_LT (index, expected.size());
             const juce::dsp::AudioBlock<float> wanted (expected[index++]);
             ASSERT_EQ (block.getNumChannels(), wanted.getNumChannels());
             ASSERT_EQ (block.getNumSamples(), wanted.getNumSamples());
             worst = std::max (worst, maxDifference (block, wanted));
         });

    EXPECT_EQ (index, expected.size());
    EXPECT_LE (worst, 1.0e-6f);
    // Stores the worst difference in the test report, where the margin under the 1e-6 limit can be
    // seen.
    RecordProperty ("maxDifference", std::to_string (worst));
}

INSTANTIATE_TEST_SUITE_P (HalfBandOversampler, HalfBandOversamplerMatchesJuce, ::testing::ValuesIn (allCases()),
                          [] (const ::testing::TestParamInfo<Case>& info) { return caseName (info.param); });

//==============================================================================
TEST (HalfBandOversampler, LatencyAndFactorAreJuces)
{
    for (int stages = 1; stages <= HalfBandOversampler::maxStages; ++stages)
    {
        auto reference = makeJuceOversampler (2, stages);
        HalfBandOversampler oversampler;
        oversampler.prepare (2, stages, maxBlock);

        EXPECT_EQ (oversampler.getLatencyInSamples(), reference->getLatencyInSamples()) << stages << " stages";
        EXPECT_EQ (oversampler.getOversamplingFactor(), reference->getOversamplingFactor());
    }
}

// The AVX2 loops give the baseline's floats to the bit, so that JUCE's rounding holds
// on every machine: another order of the sums, a fused multiply-add or outputs
// interleaved out of order show here. The varying blocks reach every part of the
// loops: whole runs of batches, single batches and the scalar tail.
TEST (HalfBandOversampler, Avx2GivesTheBaselinesFloats)
{
    // A null upsample kernel means the AVX2 loops are unavailable, so the comparison cannot run.
    if (HalfBandKernels::avx2().upsample == nullptr)
        GTEST_SKIP() << "neither this build nor this machine has the AVX2 loops";

    for (int stages = 1; stages <= HalfBandOversampler::maxStages; ++stages)
        for (auto kind : {Signal::random, Signal::sine})
        {
            HalfBandOversampler baseline, avx2;
            baseline.prepare (2, stages, maxBlock);
            avx2.prepare (2, stages, maxBlock);
            baseline.setKernels (HalfBandKernels::baseline());
            avx2.setKernels (HalfBandKernels::avx2());
            // Confirms that setKernels really installed the AVX2 set.
            ASSERT_STREQ (avx2.getKernels().name, "AVX2");

            auto baselineSignal = makeSignal (kind, 2, 5);
            auto avx2Signal = makeSignal (kind, 2, 5);
            std::vector<juce::AudioBuffer<float>> expected;
            run (baseline, baselineSignal, blockSequence (0),
                 [&] (const juce::dsp::AudioBlock<float>& block)
                 {
                     juce::AudioBuffer<float> copy ((int) block.getNumChannels(), (int) block.getNumSamples());
                     block.copyTo (copy);
                     expected.push_back (std::move (copy));
                 });

            size_t index = 0, differing = 0;
            run (avx2, avx2Signal, blockSequence (0),
                 [&] (const juce::dsp::AudioBlock<float>& block)
                 {
                     ASSERT_LT (index, expected.size());
                     const auto& wanted = expected[index++];
                     ASSERT_EQ ((int) block.getNumSamples(), wanted.getNumSamples());
                     // memcmp compares bits, which is stricter than ==: for example, -0.0 against
                     // 0.0 counts as a differing block.
                     for (int c = 0; c < wanted.getNumChannels(); ++c)
                         if (std::memcmp (block.getChannelPointer ((size_t) c), wanted.getReadPointer (c),
                                          (size_t) wanted.getNumSamples() * sizeof (float)) != 0)
                             ++differing;
                 });

            EXPECT_EQ (index, expected.size());
            EXPECT_EQ (differing, 0u) << stages << " stages, " << (kind == Signal::random ? "random" : "sine")
                                      << ": blocks of a channel that differ in any bit";
        }
}

TEST (HalfBandOversampler, ResetGivesWhatAFreshOneGives)
{
    for (auto stages : {1, 3})
    {
        HalfBandOversampler used, fresh;
        used.prepare (2, stages, maxBlock);
        fresh.prepare (2, stages, maxBlock);

        auto before = makeSignal (Signal::random, 2, 1);
        // Leaves state in the filters, so the reset below has something to clear.
        run (used, before, {100}, [] (const juce::dsp::AudioBlock<float>&) {});
        used.reset();

        auto afterReset = makeSignal (Signal::sine, 2, 2);
        // A copy of the same sine buffer, so both instances receive identical input.
        auto fromFresh = afterReset;
        run (used, afterReset, {64}, [] (const juce::dsp::AudioBlock<float>&) {});
        run (fresh, fromFresh, {64}, [] (const juce::dsp::AudioBlock<float>&) {});

        EXPECT_EQ (maxDifference (juce::dsp::AudioBlock<float> (afterReset), juce::dsp::AudioBlock<float> (fromFresh)),
                   0.0f)
            << stages << " stages";
    }
}

TEST (HalfBandOversampler, ProcessingAndResetDoNotAllocate)
{
    for (auto stages : {1, 3})
    {
        HalfBandOversampler oversampler;
        oversampler.prepare (2, stages, maxBlock);
        auto signal = makeSignal (Signal::random, 2, 3);
        juce::dsp::AudioBlock<float> whole (signal);

        ScopedAllocationCounter allocations;
        // Covers the full maxBlock and odd sizes. Every block starts at sample 0 of the same
        // buffer.
        for (auto length : {512, 1, 7, 300})
        {
            auto host = whole.getSubBlock (0, (size_t) length);
            shape (oversampler.processSamplesUp (host));
            oversampler.processSamplesDown (host);
        }
        oversampler.reset();

        // Any allocation during the blocks or the reset above leaves this count above zero.
        EXPECT_EQ (allocations.count(), 0u) << stages << " stages";
    }
}

TEST (HalfBandOversampler, BeforePrepareDoesNothing)
{
    HalfBandOversampler oversampler;
    auto signal = makeSignal (Signal::sine, 2, 4);
    auto original = signal;
    juce::dsp::AudioBlock<float> host (signal);

    // An unprepared oversampler returns an empty block, and the down call and reset must leave the
    // host samples exactly as they were.
    EXPECT_EQ (oversampler.processSamplesUp (host).getNumSamples(), 0u);
    oversampler.processSamplesDown (host);
    oversampler.reset();

    EXPECT_EQ (maxDifference (host, juce::dsp::AudioBlock<float> (original)), 0.0f);
}
} // namespace HalfBandOversamplerTest
