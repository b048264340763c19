/*
 * Checks OV::Convolver, which convolves a stream with a response of up to fftSize / 2 taps and
 * returns each output exactly one block (fftSize / 2 samples) after its input, summing overlapping
 * partitions of partition size P. Expected outputs come from a double-precision direct
 * convolution, or from a model that sums partitions the way the convolver does, and are met within
 * a tolerance relative to the expected peak. Crossfades between shared PartitionedResponse objects
 * are checked against a linear blend of whole convolutions. Block calls, in-place calls and
 * followers that share an owner's input through processWith() must match per-sample calls or
 * independent convolvers bit for bit. Further tests pin down the chosen partition size, the cut of
 * overlong taps, reset(), and that processing, loading and fading do not allocate.
 */
#include "DSP/Convolver.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace ConvolverTest
{
// The generator is seeded, so each seed always gives the same values; tests use different seeds to
// keep inputs and each set of taps unrelated.
std::vector<float> randomSignal (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v ((size_t) length);
    for (auto& s : v)
        s = dist (rng);
    return v;
}

// Largest absolute value; an empty or all-zero vector gives 0.
float peakOf (const std::vector<double>& v)
{
    double peak = 0.0;
    for (auto s : v)
        peak = std::max (peak, std::abs (s));
    return (float) peak;
}

// One process() call per sample, so output[n] is what call n returns, latency included.
std::vector<float> processEach (OV::Convolver& convolver, const std::vector<float>& input)
{
    std::vector<float> output (input.size());
    for (size_t n = 0; n < input.size(); ++n)
        output[n] = convolver.process (input[n]);
    return output;
}

/** The input convolved in double precision with taps[0 ... numTaps - 1], delayed by
    lag samples. */
std::vector<double> directConvolution (const std::vector<float>& input, const float* taps, int numTaps, int lag)
{
    std::vector<double> out (input.size(), 0.0);

    // Outputs before lag stay zero, as the convolver has nothing to give during its one-block
    // latency.
    for (size_t n = (size_t) lag; n < out.size(); ++n)
    {
        const auto newest = n - (size_t) lag;
        // Clamps the tap count so newest - k never drops below zero, where the unsigned index
        // would wrap; input before sample 0 counts as silence. Example: lag 8 and n = 10 give
        // newest 2, so only inputs 2, 1 and 0 take part, even with more taps.
        const auto count = std::min ((size_t) numTaps, newest + 1);
        double sum = 0.0;

        for (size_t k = 0; k < count; ++k)
            sum += (double) taps[k] * (double) input[newest - k];

        out[n] = sum;
    }

    return out;
}

void expectNear (const std::vector<float>& output, const std::vector<double>& expected)
{
    ASSERT_EQ (output.size(), expected.size());
    // The tolerance scales with the expected peak: a peak of 20 allows 2e-5. An all-zero
    // expectation allows no difference at all.
    const auto tolerance = 1.0e-6f * peakOf (expected);

    for (size_t n = 0; n < output.size(); ++n)
        ASSERT_NEAR (output[n], expected[n], tolerance) << "output " << n;
}

//==============================================================================
struct ImpulseCase
{
    int fftSize;
};

class ConvolverImpulse : public ::testing::TestWithParam<ImpulseCase>
{
};

// A unit impulse at call 0 must bring the taps back starting at call blockSize. Example: fftSize 4
// gives blockSize 2, so outputs 2 and 3 are taps 0 and 1, and outputs 0, 1 and 4 to 7 are zero.
TEST_P (ConvolverImpulse, ReturnsTheTapsOneBlockLate)
{
    const auto fftSize = GetParam().fftSize;
    const auto blockSize = fftSize / 2;
    const auto taps = randomSignal (blockSize, 7);

    OV::Convolver convolver (fftSize);
    convolver.loadImpulseResponse (taps.data(), blockSize);

    for (int n = 0; n < 4 * blockSize; ++n)
    {
        const auto y = convolver.process (n == 0 ? 1.0f : 0.0f);
        const auto k = n - blockSize;
        const auto expected = k >= 0 && k < blockSize ? taps[(size_t) k] : 0.0f;
        ASSERT_NEAR (y, expected, 1.0e-5f) << "output " << n;
    }
}

// fftSize 2 gives a one-sample block and a single tap.
INSTANTIATE_TEST_SUITE_P (Convolver, ConvolverImpulse,
                          ::testing::Values (ImpulseCase{2}, ImpulseCase{4}, ImpulseCase{64}, ImpulseCase{2048}),
                          [] (const auto& testInfo) { return "fft" + std::to_string (testInfo.param.fftSize); });

//==============================================================================
/** Random input through random taps against a double-precision direct convolution
    delayed by exactly one block. partitionSize 0 keeps the default. */
struct DirectCase
{
    const char* name;
    int fftSize;
    int numTaps;
    int partitionSize;
};

class ConvolverDirect : public ::testing::TestWithParam<DirectCase>
{
};

TEST_P (ConvolverDirect, EqualsDirectConvolutionDelayedByOneBlock)
{
    const auto& param = GetParam();
    const auto blockSize = param.fftSize / 2;
    // Covers the latency plus two more blocks, at least two partitions (64 stands in when the
    // default is used) and five extra samples, so the run ends part way into a partition. Example:
    // fft16_oneTap gives 8 * 3 + 2 * 64 + 5 = 157.
    const auto length = 3 * blockSize + 2 * std::max (param.partitionSize, 64) + 5;

    const auto input = randomSignal (length, 1);
    const auto taps = randomSignal (param.numTaps, 2);

    auto convolver =
        param.partitionSize > 0 ? OV::Convolver (param.fftSize, param.partitionSize) : OV::Convolver (param.fftSize);
    // The block size is half the FFT size whatever partition size is asked for.
    ASSERT_EQ (convolver.getBlockSize(), blockSize);
    convolver.loadImpulseResponse (taps.data(), param.numTaps);

    expectNear (processEach (convolver, input), directConvolution (input, taps.data(), param.numTaps, blockSize));
}

// Single taps, partial and full-length responses, and explicit partition sizes from 2 up to the
// whole 1024-sample block.
INSTANTIATE_TEST_SUITE_P (
    Convolver, ConvolverDirect,
    ::testing::Values (DirectCase{"fft16_oneTap", 16, 1, 0}, DirectCase{"fft16_partial", 16, 5, 0},
                       DirectCase{"fft16_full", 16, 8, 0}, DirectCase{"fft16_full_p2", 16, 8, 2},
                       DirectCase{"fft256_partial", 256, 77, 0}, DirectCase{"fft256_full_p16", 256, 128, 16},
                       DirectCase{"fft2048_oneTap", 2048, 1, 0}, DirectCase{"fft2048_partial", 2048, 700, 0},
                       DirectCase{"fft2048_full", 2048, 1024, 0}, DirectCase{"fft2048_full_p64", 2048, 1024, 64},
                       DirectCase{"fft2048_full_p1024", 2048, 1024, 1024}, DirectCase{"fft16384_oneTap", 16384, 1, 0},
                       DirectCase{"fft16384_partial", 16384, 3001, 0}, DirectCase{"fft16384_full", 16384, 8192, 0}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
/** A stream of random input against random full-length taps, optionally replaced
    by a second random set before process call number loadBefore. */
struct StreamCase
{
    const char* name;
    int fftSize;
    int partitionSize; // 0: the default
    int loadBefore;    // -1: the taps never change
};

class ConvolverStream : public ::testing::TestWithParam<StreamCase>
{
};

// Direct convolution, output delayed by one block, summed the way the convolver
// sums: the output partition beginning at call s * P (s >= 1) is the first half of
// that partition's sum plus the second half of the one before, and each sum is made
// with the taps loaded before the call that begins it.
std::vector<double> referenceOutput (const std::vector<float>& input, const std::vector<float>& oldTaps,
                                     const std::vector<float>& newTaps, int blockSize, int partitionSize,
                                     int loadBefore)
{
    const auto length = (int) input.size();
    const auto P = partitionSize;
    // One block of latency is this many partitions; the division relies on P dividing the block.
    // Example: block 128, P 16 gives 8.
    const auto lagPartitions = blockSize / P;
    std::vector<double> out (input.size(), 0.0);
    // Each buffer holds the 2P-long linear convolution of one P-sample input partition with the
    // response, all P-tap response partitions added together.
    std::vector<double> previous ((size_t) (2 * P), 0.0), current ((size_t) (2 * P), 0.0);

    // Output partition 0 always takes input partitions below zero, so it stays silent and the loop
    // starts at 1.
    for (int s = 1; s * P < length; ++s)
    {
        // A load at or before the first call of this output partition is used for its whole sum.
        // Example: P 16 and loadBefore 87 leave the partition starting at 80 on the old taps;
        // partitions from 96 on use the new ones.
        const auto& taps = loadBefore >= 0 && loadBefore <= s * P ? newTaps : oldTaps;
        std::fill (current.begin(), current.end(), 0.0);

        // Response partition p meets the input partition written s - lag - p partitions in.
        for (int p = 0; p * P < (int) taps.size(); ++p)
        {
            // Example: lag 8, s 10 and p 1 meet input partition 1, samples 16 to 31.
            const auto inputPartition = s - lagPartitions - p;
            if (inputPartition < 0)
                continue;
            for (int i = 0; i < P; ++i)
                for (int k = 0; k < P && p * P + k < (int) taps.size(); ++k)
                    current[(size_t) (i + k)] +=
                        (double) input[(size_t) (inputPartition * P + i)] * (double) taps[(size_t) (p * P + k)];
        }

        // Overlap-add: the first half of this partition's sum plus the tail that the previous
        // partition's sum left over.
        for (int t = 0; t < P && s * P + t < length; ++t)
            out[(size_t) (s * P + t)] = current[(size_t) t] + previous[(size_t) (P + t)];

        // The old previous buffer becomes current and is cleared at the start of the next pass.
        std::swap (previous, current);
    }

    return out;
}

TEST_P (ConvolverStream, FollowsTheResponseChangeRule)
{
    const auto& param = GetParam();
    const auto blockSize = param.fftSize / 2;
    const auto length = 8 * blockSize;

    const auto input = randomSignal (length, 1);
    const auto oldTaps = randomSignal (blockSize, 2);
    const auto newTaps = randomSignal (blockSize, 3);

    auto convolver =
        param.partitionSize > 0 ? OV::Convolver (param.fftSize, param.partitionSize) : OV::Convolver (param.fftSize);
    // The old taps are in place before the first call; -1 for loadBefore keeps them for the whole
    // run.
    convolver.loadImpulseResponse (oldTaps.data(), blockSize);

    std::vector<float> output ((size_t) length);

    for (int n = 0; n < length; ++n)
    {
        // The load comes before call number loadBefore, which is the rule referenceOutput models.
        if (n == param.loadBefore)
            convolver.loadImpulseResponse (newTaps.data(), blockSize);

        output[(size_t) n] = convolver.process (input[(size_t) n]);
    }

    expectNear (output,
                referenceOutput (input, oldTaps, newTaps, blockSize, convolver.getPartitionSize(), param.loadBefore));
}

// Changes mid-block, on a block or partition boundary and one sample after it, and before the
// first output leaves the latency.
INSTANTIATE_TEST_SUITE_P (Convolver, ConvolverStream,
                          ::testing::Values (StreamCase{"singleTap", 2, 0, -1}, StreamCase{"short", 64, 0, -1},
                                             StreamCase{"splitterSize", 2048, 0, -1},
                                             StreamCase{"changeMidBlock", 64, 0, 2 * 32 + 11},
                                             StreamCase{"changeAtBoundary", 64, 0, 3 * 32},
                                             StreamCase{"changeJustAfterBoundary", 64, 0, 3 * 32 + 1},
                                             StreamCase{"changeMidBlockLong", 2048, 0, 2 * 1024 + 300},
                                             StreamCase{"changeMidPartition", 256, 16, 5 * 16 + 7},
                                             StreamCase{"changeAtPartition", 256, 16, 9 * 16},
                                             StreamCase{"changeJustAfterPartition", 256, 16, 9 * 16 + 1},
                                             StreamCase{"changeBeforeFirstOutput", 256, 16, 100},
                                             StreamCase{"changeLateLong", 16384, 0, 3 * 8192 + 4000}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
/** A crossfade from one response to another over fadeLength partitions, asked for
    before process call number askBefore, to begin after partition number fadeAfter;
    and, when next is set, a second one asked for at the same time, to begin in the
    first one's last partition (queued behind it). */
struct FadeCase
{
    const char* name;
    int fftSize;
    int partitionSize;
    int fadeLength;
    int askBefore;
    int fadeAfter;
    bool next = false;
};

class ConvolverFade : public ::testing::TestWithParam<FadeCase>
{
};

/** The share of the new response at sample n of a crossfade of length samples. */
double fadeGain (int n, int length)
{
    // A ramp centred on each sample: with length 16, sample 0 gets 1/32 and sample 15 gets 31/32,
    // so no sample inside the fade is purely old or purely new.
    if (n < 0)
        return 0.0;
    if (n >= length)
        return 1.0;
    return ((double) n + 0.5) / (double) length;
}

// The old response's whole convolution up to the crossfade, then a linear crossfade to the new response's whole
// convolution, then that; a crossfade queued behind it follows without a gap. Two convolvers sharing the responses give
// the same.
TEST_P (ConvolverFade, CrossfadesBetweenWholeConvolutions)
{
    const auto& param = GetParam();
    const auto blockSize = param.fftSize / 2;
    const auto length = 10 * blockSize;
    const auto input = randomSignal (length, 11);
    const auto oldTaps = randomSignal (blockSize, 12);
    const auto newTaps = randomSignal (blockSize, 13);
    const auto nextTaps = randomSignal (blockSize, 14);

    OV::Convolver first (param.fftSize, param.partitionSize, false), second (param.fftSize, param.partitionSize, false);
    first.setCrossfadeLength (param.fadeLength);
    second.setCrossfadeLength (param.fadeLength);
    const auto P = first.getPartitionSize();
    // The responses are split into P-tap partitions with a 2P-point transform, and both convolvers
    // point at the same objects.
    OV::RealFft transform (2 * P);
    OV::PartitionedResponse oldResponse (blockSize, P), newResponse (blockSize, P), nextResponse (blockSize, P);
    oldResponse.load (oldTaps.data(), blockSize, transform);
    newResponse.load (newTaps.data(), blockSize, transform);
    nextResponse.load (nextTaps.data(), blockSize, transform);
    first.setResponse (&oldResponse);
    second.setResponse (&oldResponse);

    // A partition that has begun already is too late: the next one prepares the fade.
    std::vector<float> a ((size_t) length), b ((size_t) length);
    // The fade's actual start, used below for the expected output; the request may be moved later
    // than the case asks.
    std::int64_t fadeAfter = param.fadeAfter;
    // The queued second fade starts fadeLength partitions after the first's actual start, so in
    // the expected output its ramp begins on the sample where the first one's ends.
    const auto ask = [&] (OV::Convolver& convolver)
    {
        convolver.fadeTo (&newResponse, param.fadeAfter);
        if (param.next)
            convolver.fadeTo (&nextResponse,
                              std::max<std::int64_t> (param.fadeAfter, convolver.getPartitionsStarted() + 1) +
                                  param.fadeLength);
    };

    for (int n = 0; n < length; ++n)
    {
        if (n == param.askBefore)
        {
            // When partition fadeAfter has begun already, the start moves to
            // getPartitionsStarted() + 1. Example: askedLateForThePartition asks at call 200 with
            // fadeAfter 2, and the fade begins after the next partition to start.
            fadeAfter = std::max (fadeAfter, first.getPartitionsStarted() + 1);
            ask (first);
        }
        a[(size_t) n] = first.process (input[(size_t) n]);
    }
    // The second convolver gets the same input as two block calls with the request between them,
    // so its output must equal the per-sample run exactly.
    second.process (input.data(), b.data(), param.askBefore);
    ask (second);
    second.process (input.data() + param.askBefore, b.data() + param.askBefore, length - param.askBefore);

    const auto before = directConvolution (input, oldTaps.data(), blockSize, blockSize);
    const auto after = directConvolution (input, newTaps.data(), blockSize, blockSize);
    const auto later = directConvolution (input, nextTaps.data(), blockSize, blockSize);

    // Partition number k plays calls k * P ... k * P + P - 1.
    const auto fadeFirst = (int) (fadeAfter + 1) * P, fadeSamples = param.fadeLength * P;
    std::vector<double> expected ((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        const auto g = fadeGain (n - fadeFirst, fadeSamples);
        expected[(size_t) n] = before[(size_t) n] + g * (after[(size_t) n] - before[(size_t) n]);
        if (param.next)
        {
            const auto h = fadeGain (n - fadeFirst - fadeSamples, fadeSamples);
            // The second fade blends from the already blended value toward the third response's
            // convolution.
            expected[(size_t) n] += h * (later[(size_t) n] - expected[(size_t) n]);
        }
    }

    expectNear (a, expected);
    EXPECT_EQ (a, b);
    // Once the run ends no fade is left pending and the last response faded to is current.
    EXPECT_FALSE (first.isFading());
    EXPECT_EQ (first.getResponse(), param.next ? &nextResponse : &newResponse);
}

// Fades asked early, mid-partition, after the wanted partition began and after the first output,
// over one to four partitions, alone or two in a row.
INSTANTIATE_TEST_SUITE_P (
    Convolver, ConvolverFade,
    ::testing::Values (FadeCase{"early", 256, 16, 1, 5, 3}, FadeCase{"askedMidPartition", 256, 16, 1, 77, 6},
                       FadeCase{"askedLateForThePartition", 256, 16, 1, 200, 2},
                       FadeCase{"afterTheFirstOutput", 256, 64, 1, 300, 9},
                       FadeCase{"splitterSize", 4096, 1024, 1, 5000, 9}, FadeCase{"onePartition", 64, 32, 1, 40, 4},
                       FadeCase{"overThree", 256, 16, 3, 77, 6}, FadeCase{"overFourLong", 4096, 1024, 4, 5000, 7},
                       FadeCase{"twoInARow", 256, 16, 1, 77, 6, true},
                       FadeCase{"twoInARowOverFour", 256, 32, 4, 100, 5, true}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
/** Block calls of the given sizes, repeated until the input runs out, against one
    call per sample: the same bits. */
struct BlockCase
{
    const char* name;
    int fftSize;
    std::vector<int> callSizes;
    bool inPlace;
};

class ConvolverBlocks : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P (ConvolverBlocks, EqualPerSampleCallsBitForBit)
{
    const auto& param = GetParam();
    // Five FFT lengths plus 333 samples, so the last call is cut short.
    const auto length = 5 * param.fftSize + 333;
    const auto input = randomSignal (length, 1);
    const auto taps = randomSignal (param.fftSize / 2, 2);

    OV::Convolver perSample (param.fftSize), inBlocks (param.fftSize);
    perSample.loadImpulseResponse (taps.data(), param.fftSize / 2);
    inBlocks.loadImpulseResponse (taps.data(), param.fftSize / 2);

    const auto expected = processEach (perSample, input);

    std::vector<float> output (input.size());
    // In place, output starts as a copy of the input and each call reads from and writes to the
    // same span.
    if (param.inPlace)
        output = input;

    size_t call = 0;
    for (int done = 0; done < length; ++call)
    {
        // Call sizes repeat in turn; a size of 0 makes an empty call, and each count is clipped to
        // what input remains.
        const auto count = std::min (param.callSizes[call % param.callSizes.size()], length - done);
        const auto* source = param.inPlace ? output.data() + done : input.data() + done;
        inBlocks.process (source, output.data() + done, count);
        done += count;
    }

    // Exact float equality: block calls must not change the rounding of any output.
    for (size_t n = 0; n < output.size(); ++n)
        ASSERT_EQ (output[n], expected[n]) << "output " << n;
}

INSTANTIATE_TEST_SUITE_P (Convolver, ConvolverBlocks,
                          ::testing::Values (BlockCase{"ones", 2048, {1}, false}, BlockCase{"sevens", 2048, {7}, false},
                                             BlockCase{"sevensInPlace", 2048, {7}, true},
                                             BlockCase{"odd127", 2048, {127}, false},
                                             BlockCase{"whole4096", 2048, {4096}, false},
                                             BlockCase{"mixed", 2048, {1, 7, 127, 4096, 0, 513}, false},
                                             BlockCase{"mixedInPlace", 2048, {4096, 1, 127, 7, 512}, true},
                                             BlockCase{"mixedLong", 16384, {127, 4096, 1, 7, 1000}, false},
                                             BlockCase{"mixedSmall", 16, {1, 7, 3, 127}, true}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
/** A follower that shares its owner's input, run with it through processWith(),
    against two convolvers with inputs of their own: the same bits for both, with
    responses set, crossfaded and silenced on the way, in block calls and per sample. */
struct FollowerCase
{
    const char* name;
    int fftSize, partitionSize;
    std::vector<int> callSizes; // 1: processWith() per sample
};

class ConvolverFollower : public ::testing::TestWithParam<FollowerCase>
{
};

TEST_P (ConvolverFollower, PlaysAsAConvolverWithAnInputOfItsOwn)
{
    const auto& param = GetParam();
    const auto blockSize = param.fftSize / 2;
    const auto length = 7 * param.fftSize + 333;
    const auto input = randomSignal (length, 11);

    OV::Convolver owner (param.fftSize, param.partitionSize, false), alone (param.fftSize, param.partitionSize, false),
        otherAlone (param.fftSize, param.partitionSize, false);
    // The follower is built on the owner's input, so it must take the owner's partition size and
    // advance only through the owner's processWith().
    OV::Convolver follower (owner.getInput());
    ASSERT_EQ (follower.getPartitionSize(), owner.getPartitionSize());

    OV::RealFft transform (2 * owner.getPartitionSize());
    std::vector<OV::PartitionedResponse> responses;
    for (unsigned r = 0; r < 4; ++r)
    {
        responses.emplace_back (blockSize, owner.getPartitionSize());
        const auto taps = randomSignal (blockSize, 20 + r);
        responses.back().load (taps.data(), blockSize, transform);
    }

    // Owner and follower get different responses, as do their stand-alone twins, so a follower
    // that played the owner's response would fail.
    for (auto* c : {&owner, &alone})
        c->setResponse (&responses[0]);
    for (auto* c : {&follower, &otherAlone})
        c->setResponse (&responses[1]);

    // What happens on the way, at a sample: each pair gets the same.
    const auto eventsAt = [&] (int n)
    {
        if (n == 2 * param.fftSize + 5)
            for (auto* c : {&owner, &alone})
                c->fadeTo (&responses[2], c->getPartitionsStarted() + 1);
        if (n == 3 * param.fftSize + 17)
            for (auto* c : {&follower, &otherAlone})
                c->fadeTo (&responses[3], c->getPartitionsStarted() + 2);
        if (n == 4 * param.fftSize + 1)
            for (auto* c : {&follower, &otherAlone})
                c->setResponse (nullptr);
        if (n == 5 * param.fftSize + 100)
            for (auto* c : {&follower, &otherAlone})
                c->setResponse (&responses[0]);
    };

    std::vector<float> ownerOut ((size_t) length), followerOut ((size_t) length);
    std::vector<float> aloneOut ((size_t) length), otherAloneOut ((size_t) length);
    size_t call = 0;
    for (int done = 0; done < length; ++call)
    {
        const auto count = std::min (param.callSizes[call % param.callSizes.size()], length - done);
        eventsAt (done);
        // A one-sample call uses the overload that returns the owner's output and writes the
        // follower's through its last argument.
        if (count == 1)
            ownerOut[(size_t) done] = owner.processWith (follower, input[(size_t) done], followerOut[(size_t) done]);
        else
            owner.processWith (follower, input.data() + done, ownerOut.data() + done, followerOut.data() + done, count);
        alone.process (input.data() + done, aloneOut.data() + done, count);
        otherAlone.process (input.data() + done, otherAloneOut.data() + done, count);
        done += count;
    }

    for (size_t n = 0; n < (size_t) length; ++n)
    {
        ASSERT_EQ (ownerOut[n], aloneOut[n]) << "owner, output " << n;
        ASSERT_EQ (followerOut[n], otherAloneOut[n]) << "follower, output " << n;
    }
    // The follower counts partitions in step with its owner.
    EXPECT_EQ (follower.getPartitionsStarted(), owner.getPartitionsStarted());
}

INSTANTIATE_TEST_SUITE_P (Convolver, ConvolverFollower,
                          ::testing::Values (FollowerCase{"perSample", 512, 64, {1}},
                                             FollowerCase{"oddBlocks", 2048, 256, {127, 1, 700}},
                                             FollowerCase{"longBlocks", 4096, 1024, {4096, 333}},
                                             FollowerCase{"onePartition", 256, 128, {61}}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (ConvolverFollower, StartsAgainOnTheSharedInputAfterItsReset)
{
    // A follower brought back (the high band when a split goes from two bands to three)
    // plays its response over the input as it is: after one partition, whose sum has
    // lost its predecessor's tail, it is exactly a follower that never stopped.
    const auto fftSize = 1024, partitionSize = 128;
    const auto input = randomSignal (4 * fftSize, 12);
    const auto taps = randomSignal (fftSize / 2, 13);

    OV::Convolver owner (fftSize, partitionSize), steadyOwner (fftSize, partitionSize);
    OV::Convolver follower (owner.getInput()), steady (steadyOwner.getInput());
    OV::RealFft transform (2 * partitionSize);
    OV::PartitionedResponse response (fftSize / 2, partitionSize);
    response.load (taps.data(), fftSize / 2, transform);
    for (auto* c : {&owner, &steadyOwner, &follower, &steady})
        c->setResponse (&response);

    const auto restartAt = fftSize + 77;
    std::vector<float> a (input.size()), b (input.size()), x (input.size()), y (input.size());

    // The owner alone (two bands), then both (three bands) after the follower's reset.
    owner.process (input.data(), a.data(), restartAt);
    // steadyOwner runs its follower from the first sample; it is the reference for a follower that
    // never stops.
    steadyOwner.processWith (steady, input.data(), x.data(), y.data(), restartAt);
    // Only the follower is reset; the owner keeps its input and state.
    follower.reset();
    const auto rest = (int) input.size() - restartAt;
    owner.processWith (follower, input.data() + restartAt, a.data() + restartAt, b.data() + restartAt, rest);
    steadyOwner.processWith (steady, input.data() + restartAt, x.data() + restartAt, y.data() + restartAt, rest);

    // Example: restartAt 1101 and P 128 give 77 samples into a partition, so outputs 1101 to 1151
    // must be zero, 1152 to 1279 are the partition that lost its predecessor's tail and go
    // unchecked, and from 1280 on the follower equals the steady one.
    const auto secondBoundary = restartAt + (partitionSize - restartAt % partitionSize) + partitionSize;
    for (int n = 0; n < (int) input.size(); ++n)
    {
        ASSERT_EQ (a[(size_t) n], x[(size_t) n]) << "owner, output " << n;
        if (n >= restartAt && n < restartAt + (partitionSize - restartAt % partitionSize))
            ASSERT_EQ (b[(size_t) n], 0.0f) << "the rest of the partition it was reset in, output " << n;
        if (n >= secondBoundary)
            ASSERT_EQ (b[(size_t) n], y[(size_t) n]) << "follower, output " << n;
    }
}

//==============================================================================
struct PartitionCase
{
    int fftSize, requested, expected; // requested 0: the default
};

class ConvolverPartition : public ::testing::TestWithParam<PartitionCase>
{
};

TEST_P (ConvolverPartition, DividesTheBlock)
{
    const auto& param = GetParam();
    auto convolver =
        param.requested > 0 ? OV::Convolver (param.fftSize, param.requested) : OV::Convolver (param.fftSize);
    EXPECT_EQ (convolver.getPartitionSize(), param.expected);
}

// Defaults: fftSize 2 gives 1, 16 gives 4, 2048 gives 512, and 4096 and above give 1024. Requests
// beyond the block are cut to it (64 with 512 gives 32), and 32 asked with a 48-sample block gives
// 16, which divides 48.
INSTANTIATE_TEST_SUITE_P (Convolver, ConvolverPartition,
                          ::testing::Values (PartitionCase{2, 0, 1}, PartitionCase{16, 0, 4},
                                             PartitionCase{2048, 0, 512}, PartitionCase{4096, 0, 1024},
                                             PartitionCase{16384, 0, 1024}, PartitionCase{32768, 0, 1024},
                                             PartitionCase{2, 512, 1}, PartitionCase{64, 512, 32},
                                             PartitionCase{2048, 64, 64}, PartitionCase{16384, 2048, 2048},
                                             PartitionCase{96, 32, 16}));

//==============================================================================
TEST (Convolver, IgnoresTapsBeyondBlockSize)
{
    // Taps past half the FFT size would wrap around onto the start of the output.
    const auto blockSize = 32;
    const auto longTaps = randomSignal (2 * blockSize, 4);
    const auto input = randomSignal (6 * blockSize, 5);

    // One convolver gets 2 * blockSize taps and the other only the first blockSize; equal bits
    // show the extra taps are ignored.
    OV::Convolver truncated (2 * blockSize), full (2 * blockSize);
    truncated.loadImpulseResponse (longTaps.data(), 2 * blockSize);
    full.loadImpulseResponse (longTaps.data(), blockSize);

    for (auto x : input)
        ASSERT_EQ (truncated.process (x), full.process (x));
}

TEST (Convolver, ResetSilencesAndKeepsTheResponse)
{
    const auto fftSize = 2048;
    const auto taps = randomSignal (fftSize / 2, 6);
    const auto before = randomSignal (fftSize + 700, 7);
    const auto after = randomSignal (3 * fftSize, 8);

    OV::Convolver used (fftSize, 64), fresh (fftSize, 64);
    used.loadImpulseResponse (taps.data(), fftSize / 2);
    fresh.loadImpulseResponse (taps.data(), fftSize / 2);

    // The reset comes 700 samples into a block, after more than one block, so partial state is
    // live when it happens.
    processEach (used, before);
    used.reset();

    // After reset() the output equals a fresh convolver with the same taps, so the response is
    // kept and all history is gone.
    EXPECT_EQ (processEach (used, after), processEach (fresh, after));
}

TEST (Convolver, ProcessingResettingAndLoadingDoNotAllocate)
{
    const auto fftSize = 2048;
    const auto taps = randomSignal (fftSize / 2, 6);
    auto input = randomSignal (4 * fftSize, 7);

    OV::Convolver convolver (fftSize);
    OV::RealFft transform (2 * convolver.getPartitionSize());
    OV::PartitionedResponse shared (convolver.getBlockSize(), convolver.getPartitionSize());
    float sink = 0.0f;

    // Counting starts after the convolver, transform and shared response are built, so loading
    // must reuse their storage.
    ScopedAllocationCounter allocations;

    for (size_t n = 0; n < input.size(); ++n)
    {
        if (n == input.size() / 3)
            convolver.loadImpulseResponse (taps.data(), (int) taps.size());

        sink += convolver.process (input[n]);
    }

    convolver.reset();
    // In-place block calls over the whole input after the reset.
    convolver.process (input.data(), input.data(), (int) input.size());

    // Shared responses, set and faded to.
    shared.load (taps.data(), (int) taps.size(), transform);
    // Fading to a shared response and then clearing it also run under the count.
    convolver.fadeTo (&shared, convolver.getPartitionsStarted() + 1);
    convolver.process (input.data(), input.data(), (int) input.size());
    convolver.setResponse (nullptr);
    convolver.process (input.data(), input.data(), (int) input.size());

    EXPECT_EQ (allocations.count(), 0u);
    // The outputs are summed so their results stay in use, and the check also requires them to be
    // finite.
    EXPECT_TRUE (std::isfinite (sink + std::accumulate (input.begin(), input.end(), 0.0f)));
}
} // namespace ConvolverTest
