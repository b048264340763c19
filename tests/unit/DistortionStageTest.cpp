/*
 * Tests DistortionStage, which reads a DistortionSettings object through a pointer. On update()
 * the stage derives a drive factor, a shaper gain, two curves and a morph weight between them from
 * the settings. processSample scales its input by the drive factor, blends the two curves'
 * lookups, applies the gain, and mixes the result with the dry input. The fixture owns the
 * settings and a stage pointing at them, and configure rewrites the settings and then calls update
 * before any getter is read. Amount changes, however, take effect in processSample without an
 * update.
 */
#include "dsp/DistortionStage.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Dovrel;

using namespace DistortionCurves;

namespace DistortionStageTest
{
constexpr float pi = 3.14159265358979f;

/** True when the stage's output comes from this curve alone. */
bool usesOnly (const DistortionStage& stage, const DistortionFunction& curve)
{
    // Each clause covers one way the output can come from a single curve: morph at or below 0 uses
    // curve A alone, morph at or above 1 uses curve B alone, and otherwise A and B must be the
    // same curve.
    const bool onlyA = stage.getMorph() <= 0.0f && &stage.getFunctionA() == &curve;
    const bool onlyB = stage.getMorph() >= 1.0f && &stage.getFunctionB() == &curve;
    const bool both = &stage.getFunctionA() == &curve && &stage.getFunctionB() == &curve;
    return onlyA || onlyB || both;
}

/** Type positions inside the step from curve n to curve n + 1. */
float typeAt (int n, float fractionOfStep)
{
    // For example, typeAt (3, 0.95) = 3.95 / 6 ≈ 0.658, which lies in the step from dented to fat.
    return ((float) n + fractionOfStep) / 6.0f;
}

class DistortionStageTest : public ::testing::Test
{
protected:
    void configure (float amount, float drive, float type, float gain)
    {
        // Aggregate order: amount, drive, type, gain.
        settings = {amount, drive, type, gain};
        // Without this call the getters keep the values from the previous update.
        stage.update();
    }

    DistortionSettings settings;
    // Declared after settings, so the settings object exists before the stage takes its address.
    DistortionStage stage{&settings};
};

TEST_F (DistortionStageTest, StartsNeutralOnClipBeforeTheFirstUpdate)
{
    // The curve display draws with a fresh stage before anything is updated.
    EXPECT_EQ (stage.getDriveFactor(), 1.0f);
    EXPECT_EQ (stage.getShaperGain(), 1.0f);
    // Before any update the stage already holds clip as curve A and plain as curve B, with morph
    // 0.
    EXPECT_EQ (&stage.getFunctionA(), &clip);
    EXPECT_EQ (&stage.getFunctionB(), &plain);
    EXPECT_EQ (stage.getMorph(), 0.0f);
}

TEST_F (DistortionStageTest, TypeEndsAndStepEdgesSelectPureCurves)
{
    const struct
    {
        float type;
        const DistortionFunction* curve;
    } cases[] = {
        {0.0f, &clip},   {1.0f / 6.0f - 0.0001f, &plain}, // the blend reaches the next curve 1/7 of a step early
        {1.0f, &circle}, {-0.5f, &clip},
        {1.5f, &circle}, {std::numeric_limits<float>::quiet_NaN(), &clip},
    };

    for (const auto& c : cases)
    {
        // A user gain of 0 and a fixed drive leave only the type to decide which curve is used.
        configure (1.0f, 0.3f, c.type, 0.0f);
        EXPECT_TRUE (usesOnly (stage, *c.curve)) << "type " << c.type;
    }
}

TEST_F (DistortionStageTest, EveryStepMorphsAtSevenPerStepThenHoldsTheUpperCurve)
{
    for (int n = 0; n < totalNumDistortionFunctions - 1; ++n)
    {
        SCOPED_TRACE (n);

        configure (1.0f, 0.0f, typeAt (n, 0.5f), 0.0f);
        EXPECT_EQ (&stage.getFunctionA(), allDistortionFunctions[(size_t) n]);
        EXPECT_EQ (&stage.getFunctionB(), allDistortionFunctions[(size_t) n + 1]);
        // Half a step gives a morph of 7/12 = 0.5 × 7/6. At that pace the morph reaches 1 at 6/7
        // of a step, which is why 0.9 of a step holds the upper curve alone.
        EXPECT_NEAR (stage.getMorph(), 7.0f / 12.0f, 1.0e-5f);

        configure (1.0f, 0.0f, typeAt (n, 0.9f), 0.0f);
        EXPECT_TRUE (usesOnly (stage, *allDistortionFunctions[(size_t) n + 1]));
    }
}

TEST_F (DistortionStageTest, DriveScalesTheInputAndWeighsTheCurveGains)
{
    const struct
    {
        // The expected drive factors follow 1 + 4 × drive. The weight of gainAtMaxDrive follows
        // 1.25 × (1 - 1 / driveFactor): a factor of 3 gives 5/6, a factor of 2 gives 5/8, and a
        // factor of 5 gives 1.
        float drive, type, driveFactor, shaperGain;
    } cases[] = {
        // clip: 1.0 at drive 0, 0.2 at drive 1; at drive 0.5 the weight is 2.5 / 3.
        {0.0f, 0.0f, 1.0f, 1.0f},
        {0.5f, 0.0f, 3.0f, 1.0f / 6.0f + 0.2f * 5.0f / 6.0f},
        {1.0f, 0.0f, 5.0f, 0.2f},
        // Half way from clip to plain: the gains blend 5/12 to 7/12 like the curves.
        {0.0f, 1.0f / 12.0f, 1.0f, 5.0f / 12.0f + 0.643f * 7.0f / 12.0f},
        {1.0f, 1.0f / 12.0f, 5.0f, 0.2f * 5.0f / 12.0f + 0.209f * 7.0f / 12.0f},
        // Pure curves take their own gains.
        {0.0f, 0.5f, 1.0f, 0.259f},
        {1.0f, 1.0f, 5.0f, 0.316f},
        {0.25f, 1.0f, 2.0f, 0.679f * 3.0f / 8.0f + 0.316f * 5.0f / 8.0f},
    };

    for (const auto& c : cases)
    {
        configure (1.0f, c.drive, c.type, 0.0f);
        EXPECT_FLOAT_EQ (stage.getDriveFactor(), c.driveFactor) << "drive " << c.drive << " type " << c.type;
        EXPECT_NEAR (stage.getShaperGain(), c.shaperGain, 1.0e-5f) << "drive " << c.drive << " type " << c.type;
    }
}

TEST_F (DistortionStageTest, UserGainSpansPlusMinus24Decibels)
{
    const std::pair<float, float> cases[] = {
        {-1.0f, 0.0630957f}, {-0.25f, 0.5011872f}, {0.0f, 1.0f}, {0.5f, 3.9810717f}, {1.0f, 15.848932f}};

    for (const auto& [gain, factor] : cases)
    {
        configure (1.0f, 0.4f, 0.3f, 0.0f);
        const float unity = stage.getShaperGain();
        configure (1.0f, 0.4f, 0.3f, gain);
        // The ratio to the gain at user gain 0 isolates the user gain: -1 gives 0.0631 (-24 dB),
        // 0.5 gives +12 dB, and 1 gives 15.85 (+24 dB).
        EXPECT_NEAR (stage.getShaperGain() / unity, factor, factor * 1.0e-5f) << "gain " << gain;
    }
}

TEST_F (DistortionStageTest, ShapesWithTheMorphedCurvesTimesTheGain)
{
    configure (1.0f, 0.5f, 1.0f / 12.0f, 0.25f);

    for (const float x : {-1.0f, -0.31f, -0.05f, 0.0f, 0.07f, 0.42f, 0.9f})
    {
        // Drive 0.5 gives a drive factor of 3.
        const float driven = 3.0f * x;
        // Half a step from clip to plain weights the curves 5/12 and 7/12, and both curves read
        // the same driven input.
        const float expected =
            stage.getShaperGain() * (5.0f / 12.0f * valueAt (clip, driven) + 7.0f / 12.0f * valueAt (plain, driven));
        EXPECT_NEAR (stage.processSample (x, 1.0f), expected, 1.0e-5f) << "x " << x;
    }
}

TEST_F (DistortionStageTest, AmountAndMixBlendWithTheDryInput)
{
    configure (1.0f, 0.6f, 0.55f, -0.2f);
    const float x = 0.37f;
    const float shaped = stage.processSample (x, 1.0f);
    // If the shaped signal were close to x, the dry/wet cases below could pass without testing
    // anything.
    ASSERT_GT (std::abs (shaped - x), 0.1f) << "the shaped signal must differ from the input for this test";

    const struct
    {
        // The expected value is (1 - mix) × x + mix × ((1 - amount) × x + amount × shaped).
        float amount, mix, expected;
    } cases[] = {
        {0.5f, 1.0f, 0.5f * (x + shaped)},
        {0.0f, 1.0f, x},
        {0.25f, 0.5f, 0.5f * x + 0.5f * (0.75f * x + 0.25f * shaped)},
        {1.0f, 0.2f, 0.8f * x + 0.2f * shaped},
        {1.0f, 0.0f, x},
        {0.3f, 0.0f, x},
    };

    for (const auto& c : cases)
    {
        // Only the settings are changed here, with no update call, so processSample must read
        // amount directly.
        settings.amount = c.amount;
        EXPECT_NEAR (stage.processSample (x, c.mix), c.expected, 1.0e-6f) << "amount " << c.amount << " mix " << c.mix;
    }
}

TEST_F (DistortionStageTest, ClipWithoutDrivePassesTheSignalUnchanged)
{
    configure (1.0f, 0.0f, 0.0f, 0.0f);

    // With drive 0 and inputs within ±1, clip passes every sample through within 1e-6.
    for (float x = -1.0f; x <= 1.0f; x += 0.0173f)
        ASSERT_NEAR (stage.processSample (x, 1.0f), x, 1.0e-6f) << "x " << x;
}

TEST_F (DistortionStageTest, ClipAtFullDriveSquaresAFullScaleSineToPointTwo)
{
    configure (1.0f, 1.0f, 0.0f, 0.0f);

    float peak = 0.0f;
    int clipped = 0;
    constexpr int length = 1000;
    for (int n = 0; n < length; ++n)
    {
        const float x = std::sin (2.0f * pi * (float) n / (float) length);
        const float y = stage.processSample (x, 1.0f);
        // Drive 1 gives a factor of 5 and clip's gain of 0.2, so a full-scale sine becomes a
        // clipped wave at ±0.2.
        ASSERT_NEAR (y, 0.2f * std::clamp (5.0f * x, -1.0f, 1.0f), 1.0e-6f) << "sample " << n;
        peak = std::max (peak, std::abs (y));
        clipped += std::abs (y) >= 0.2f - 1.0e-6f ? 1 : 0;
    }

    EXPECT_NEAR (peak, 0.2f, 1.0e-6f);
    EXPECT_GT (clipped, length * 8 / 10); // |sin| >= 0.2 for about 87 % of a period
}

TEST_F (DistortionStageTest, InputsDrivenBeyondFiveReadTheCurveEnds)
{
    // 3.95 / 6 lies past the point where the morph holds the upper curve, so the stage uses dented
    // alone.
    configure (1.0f, 1.0f, typeAt (3, 0.95f), 0.0f); // pure dented
    ASSERT_TRUE (usesOnly (stage, dented));
    const float gain = stage.getShaperGain();

    for (const float x : {1.0f, 1.5f, 30.0f})
    {
        // At drive 1, x = 1 is driven to 5, and every larger x lands beyond the table end. The
        // output is dented's end entry, 0.4423, times the gain, and -gain on the negative side.
        EXPECT_NEAR (stage.processSample (x, 1.0f), 0.4423f * gain, 0.0005f * gain) << "x " << x;
        EXPECT_FLOAT_EQ (stage.processSample (-x, 1.0f), -gain) << "x " << -x;
    }
}

TEST_F (DistortionStageTest, NeitherUpdateNorProcessingAllocates)
{
    float sink = 0.0f;
    ScopedAllocationCounter allocations;

    for (int block = 0; block < 200; ++block)
    {
        // Drive and type cycle through 0 to 1 in 25 positions, while the user gain spans 0.5 down
        // to -0.5, so many curve pairs and gains are exercised.
        const float position = (float) (block % 25) / 24.0f;
        configure (0.7f, position, position, 0.5f - position);
        for (int n = 0; n < 64; ++n)
            sink += stage.processSample (std::sin ((float) n * 0.1f) * 2.0f, 0.8f);
    }

    EXPECT_EQ (allocations.count(), 0u);
    // Accumulating the outputs keeps every processSample call in use, and the result must stay
    // finite.
    EXPECT_TRUE (std::isfinite (sink));
}
} // namespace DistortionStageTest
