/*
 * Exercises the envelope follower through what it outputs and through its public fields.
 * `makeDetector` builds each detector with `prepare`. The parameterised suites check time
 * constants measured from step responses, the 63 % and 37 % points of a step, decibel output with
 * a floor, and flushing of a decay into the subnormal range. The plain tests check when the attack
 * or the release coefficient applies, zero times, settled levels on a sine, and what `prepare` and
 * `setTimes` do to the envelope. Several tests read or write `sampleRate`, `envelope`,
 * `releaseCoefficient`, `rms` and `outputDecibels` directly, so those fields must stay reachable.
 */
#include <gtest/gtest.h>

#include "DSP/EnvelopeDetector.h"
#include "StepResponse.h"

#include <cmath>
#include <limits>
#include <vector>

namespace EnvelopeDetectorTest
{
// Returns a freshly prepared detector by value. Because `prepare` clears the envelope, every test
// built this way starts from zero.
OV::EnvelopeDetector makeDetector (float sampleRate, float attackMs, float releaseMs, bool rms, bool decibels)
{
    OV::EnvelopeDetector detector;
    detector.prepare (sampleRate, attackMs, releaseMs, rms, decibels);
    return detector;
}

constexpr double pi = 3.14159265358979323846;

//==============================================================================
struct TimeCase
{
    float sampleRate, attackMs, releaseMs;
    // Each value is the time multiplied by the rate and divided by 1000. For example, 10 ms at
    // 44100 Hz is 441 samples, and 4.78 ms at 48000 Hz is 229.44 samples.
    double attackSamples, releaseSamples; // the times in samples, worked out by hand
};

class EnvelopeDetectorTimes : public ::testing::TestWithParam<TimeCase>
{
};

// The step response, not the coefficient formula: a time of t ms at rate r must show as a
// time constant of t * r / 1000 samples.
TEST_P (EnvelopeDetectorTimes, StepResponsesShowTheTimeConstants)
{
    const auto c = GetParam();
    const auto tolerance = timeConstantTolerance;
    auto detector = makeDetector (c.sampleRate, c.attackMs, c.releaseMs, true, true);

    EXPECT_EQ (detector.sampleRate, c.sampleRate);
    EXPECT_NEAR (measuredTimeConstant (detector, true), c.attackSamples, tolerance (c.attackSamples));
    EXPECT_NEAR (measuredTimeConstant (detector, false), c.releaseSamples, tolerance (c.releaseSamples));

    // setTimes works from the stored rate, whatever it was prepared with: twice the rate,
    // twice the samples.
    detector.sampleRate = 2.0f * c.sampleRate;
    // The two times are passed in swapped order, so at twice the rate the attack should now
    // measure 2 × `releaseSamples` and the release 2 × `attackSamples`. In the 44.1 kHz case that
    // is 8820 and 882 samples.
    detector.setTimes (c.releaseMs, c.attackMs);
    EXPECT_NEAR (measuredTimeConstant (detector, true), 2.0 * c.releaseSamples, tolerance (2.0 * c.releaseSamples));
    EXPECT_NEAR (measuredTimeConstant (detector, false), 2.0 * c.attackSamples, tolerance (2.0 * c.attackSamples));
}

// A time of 0, or shorter than a sample, reaches the step within the first sample.
INSTANTIATE_TEST_SUITE_P (Rates, EnvelopeDetectorTimes,
                          ::testing::Values (TimeCase{44100.0f, 10.0f, 100.0f, 441.0, 4410.0},
                                             TimeCase{48000.0f, 4.78f, 28.2f, 229.44, 1353.6},
                                             TimeCase{384000.0f, 33.46f, 197.4f, 12848.64, 75801.6},
                                             TimeCase{96000.0f, 0.0f, 2.0f, 0.0, 192.0},
                                             TimeCase{22050.0f, 0.01f, 0.0f, 0.2205, 0.0}));

//==============================================================================
struct StepCase
{
    float sampleRate, timeMs;
    // For example, 10 ms at 48 kHz gives 480. Each listed case divides to a whole number, so the
    // loop stops exactly at one time constant.
    int samplesInTime; // timeMs expressed in samples, exactly
};

class EnvelopeDetectorStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P (EnvelopeDetectorStep, AttackCovers63PercentOfAStepInTheAttackTime)
{
    const auto c = GetParam();
    auto detector = makeDetector (c.sampleRate, c.timeMs, 1000.0f, false, false);

    float level = 0.0f;
    // A one-pole follower fed a step of 1 for exactly one time constant reaches 1 − e⁻¹ ≈ 0.632.
    // Peak mode with linear output keeps both RMS and decibels out of the figure.
    for (int i = 0; i < c.samplesInTime; ++i)
        level = detector.processSample (1.0f);

    EXPECT_NEAR (level, 0.632f, 1.0e-3f);
}

TEST_P (EnvelopeDetectorStep, ReleaseLeaves37PercentAfterTheReleaseTime)
{
    const auto c = GetParam();
    auto detector = makeDetector (c.sampleRate, 0.0f, c.timeMs, false, false);
    // With zero attack this first sample lifts the envelope straight to 1, so the release starts
    // from exactly 1 and should end near e⁻¹ ≈ 0.368.
    detector.processSample (1.0f);

    float level = 1.0f;
    for (int i = 0; i < c.samplesInTime; ++i)
        level = detector.processSample (0.0f);

    EXPECT_NEAR (level, 0.368f, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Rates, EnvelopeDetectorStep,
                          ::testing::Values (StepCase{48000.0f, 10.0f, 480}, StepCase{44100.0f, 20.0f, 882},
                                             StepCase{100000.0f, 4.78f, 478}, StepCase{10000.0f, 197.4f, 1974}));

//==============================================================================
TEST (EnvelopeDetector, AttackCoefficientAppliesOnlyWhileTheInputIsAboveTheEnvelope)
{
    // 100 ms at 48 kHz: 4800 samples, so one sample keeps exp (ln (0.368) / 4800) = 0.99979177.
    auto fastAttack = makeDetector (48000.0f, 0.0f, 100.0f, false, false);
    // With zero attack the rise is taken in one sample, yet the fall that follows still uses the
    // 100 ms release.
    EXPECT_EQ (fastAttack.processSample (1.0f), 1.0f);
    EXPECT_NEAR (fastAttack.processSample (0.0f), 0.99979177, 1.0e-6);

    auto fastRelease = makeDetector (48000.0f, 100.0f, 0.0f, false, false);
    // Here the rise is the slow one: the envelope moves only by 1 − coefficient toward the input.
    // With zero release, the next sample then drops it to exactly 0.
    EXPECT_NEAR (fastRelease.processSample (1.0f), 1.0 - 0.99979177, 1.0e-6);
    EXPECT_EQ (fastRelease.processSample (0.0f), 0.0f);
}

TEST (EnvelopeDetector, ZeroTimesGiveAnInstantaneousFollower)
{
    auto peak = makeDetector (48000.0f, 0.0f, 0.0f, false, false);
    auto rms = makeDetector (48000.0f, 0.0f, 0.0f, true, false);

    // The inputs include negative values and 3.0, which lies above full scale. Both modes must
    // return the magnitude unchanged.
    for (auto x : {0.5f, -0.25f, 1.0f, -1.0f, 0.0f, 3.0f, -0.001f})
    {
        EXPECT_EQ (peak.processSample (x), std::abs (x)) << x;
        // RMS mode squares the input and takes the root, which can cost the last bit, so this
        // check allows a few units in the last place.
        EXPECT_FLOAT_EQ (rms.processSample (x), std::abs (x)) << x;
    }
}

TEST (EnvelopeDetector, RmsAndPeakModesSettleToTheirLevelsOfASine)
{
    constexpr float sampleRate = 48000.0f, amplitude = 0.8f;
    auto peak = makeDetector (sampleRate, 200.0f, 200.0f, false, false);
    auto rms = makeDetector (sampleRate, 200.0f, 200.0f, true, false);

    float peakLevel = 0.0f, rmsLevel = 0.0f;
    // 96000 samples is 2 s, or ten time constants of 200 ms, which is enough to settle. At 0.8
    // amplitude the levels come to about 0.509 in peak mode and 0.566 in RMS mode.
    for (int n = 0; n < 96000; ++n)
    {
        const auto x = amplitude * (float) std::sin (2.0 * pi * 1000.0 * n / sampleRate);
        peakLevel = peak.processSample (x);
        rmsLevel = rms.processSample (x);
    }

    EXPECT_NEAR (peakLevel, 2.0 * amplitude / pi, 0.005);       // mean of |x|
    EXPECT_NEAR (rmsLevel, amplitude / std::sqrt (2.0), 0.005); // root of the mean of x^2
}

//==============================================================================
struct DecibelCase
{
    bool rms;
    float input, expectedDb;
};

class EnvelopeDetectorDecibels : public ::testing::TestWithParam<DecibelCase>
{
};

TEST_P (EnvelopeDetectorDecibels, ConvertWithAFloorOfMinus96)
{
    const auto c = GetParam();
    auto detector = makeDetector (48000.0f, 0.0f, 0.0f, c.rms, true);
    EXPECT_NEAR (detector.processSample (c.input), c.expectedDb, 1.0e-4f) << c.input;
}

INSTANTIATE_TEST_SUITE_P (Levels, EnvelopeDetectorDecibels,
                          ::testing::Values (DecibelCase{false, 1.0f, 0.0f}, DecibelCase{false, -0.1f, -20.0f},
                                             DecibelCase{false, 2.0f, 6.0206f},
                                             DecibelCase{false, 1.585e-5f, -95.99941f},
                                             DecibelCase{false, 1.584e-5f, -96.0f}, // the floor is inclusive
                                             DecibelCase{false, 1.0e-7f, -96.0f}, DecibelCase{false, 0.0f, -96.0f},
                                             DecibelCase{true, 0.1f, -20.0f}, DecibelCase{true, -0.5f, -6.0206f},
                                             DecibelCase{true, 1.0e-6f, -96.0f}, DecibelCase{true, 0.0f, -96.0f}));

//==============================================================================
struct FlushCase
{
    float startEnvelope, releaseCoefficient, expectedEnvelope;
};

class EnvelopeDetectorFlush : public ::testing::TestWithParam<FlushCase>
{
};

TEST_P (EnvelopeDetectorFlush, DecayIntoTheSubnormalRangeBecomesZero)
{
    const auto c = GetParam();
    OV::EnvelopeDetector detector;
    // These fields are set without `prepare`, so the release coefficient is exactly the case's
    // value, and an input of 0 stays below the envelope. For example, 4e-38 × 0.5 = 2e-38 is still
    // a normal float and is kept. In the first case, 2e-38 × 0.5 = 1e-38 falls below the smallest
    // normal float (about 1.18e-38) and becomes 0.
    detector.envelope = c.startEnvelope;
    detector.releaseCoefficient = c.releaseCoefficient;

    detector.processSample (0.0f);
    EXPECT_EQ (detector.envelope, c.expectedEnvelope);
}

INSTANTIATE_TEST_SUITE_P (Boundaries, EnvelopeDetectorFlush,
                          ::testing::Values (FlushCase{2.0e-38f, 0.5f, 0.0f}, FlushCase{4.0e-38f, 0.5f, 2.0e-38f},
                                             FlushCase{1.18e-38f, 0.99f, 0.0f},
                                             FlushCase{1.0e-40f, 0.9f, 0.0f}, // already subnormal
                                             FlushCase{0.0f, 0.5f, 0.0f}));

TEST (EnvelopeDetector, LongReleaseNeverLeavesASubnormalEnvelope)
{
    for (const bool rms : {false, true})
    {
        auto detector = makeDetector (48000.0f, 0.0f, 50.0f, rms, false);
        detector.processSample (1.0f);

        int steps = 0;
        // The ten-million-step cap ends the loop if the envelope never reaches zero. In that case
        // the final check fails.
        while (detector.envelope != 0.0f && steps < 10'000'000)
        {
            detector.processSample (0.0f);
            ASSERT_NE (std::fpclassify (detector.envelope), FP_SUBNORMAL) << "after " << steps << " samples";
            ++steps;
        }

        EXPECT_EQ (detector.envelope, 0.0f);
    }
}

TEST (EnvelopeDetector, PrepareClearsTheEnvelopeButSetTimesKeepsIt)
{
    auto detector = makeDetector (48000.0f, 0.0f, 100.0f, false, false);
    detector.processSample (0.5f);

    // The earlier sample of 0.5 set the envelope to 0.5 in one step, because the attack is zero.
    detector.setTimes (10.0f, 10.0f);
    EXPECT_EQ (detector.envelope, 0.5f);

    detector.prepare (44100.0f, 10.0f, 10.0f, true, true);
    EXPECT_EQ (detector.envelope, 0.0f);
    EXPECT_TRUE (detector.rms);
    EXPECT_TRUE (detector.outputDecibels);
    // With decibel output now on and the envelope cleared, a silent sample reports the −96 floor.
    EXPECT_EQ (detector.processSample (0.0f), -96.0f);
}
} // namespace EnvelopeDetectorTest
