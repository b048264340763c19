#include <gtest/gtest.h>

#include "Components/FrameRateScaledValue.h"
#include "Components/PeakValueMeter.h"

#include <atomic>
#include <vector>

//==============================================================================
// Every timing constant of the meter, at the display rates the editor offers.
struct FrameRateCase
{
    int framesPerSecond;
    float decay;
    int hold;
    float initialFallSpeed;
    float fallAcceleration;
};

class PeakValueMeterFrameRates : public ::testing::TestWithParam<FrameRateCase>
{
};

TEST_P (PeakValueMeterFrameRates, RescaleFromTheReferenceValues)
{
    const auto c = GetParam();
    OV::PeakValueMeter meter ([] { return 0.0f; });

    // A rescale starts from the tuned value, whatever rate was set before.
    meter.setFrameRate (37);
    meter.setFrameRate (c.framesPerSecond);

    EXPECT_NEAR (meter.decay.get(), c.decay, 1.0e-6f);
    EXPECT_EQ (meter.hold.get(), c.hold);
    EXPECT_NEAR (meter.initialFallSpeed.get(), c.initialFallSpeed, 1.0e-7f);
    EXPECT_NEAR (meter.fallAcceleration.get(), c.fallAcceleration, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (EditorRates, PeakValueMeterFrameRates,
                          ::testing::Values (FrameRateCase{30, 0.02f, 30, 0.002f, 1.44f},
                                             FrameRateCase{60, 0.01f, 60, 0.001f, 1.2f},
                                             FrameRateCase{144, 0.0041667f, 144, 0.00041667f, 1.07893f}));

TEST (PeakValueMeter, RunsWithTheValuesFor60UntilRescaled)
{
    OV::PeakValueMeter meter ([] { return 0.0f; });

    EXPECT_FLOAT_EQ (meter.decay.get(), 0.01f);
    EXPECT_EQ (meter.hold.get(), 60);
    EXPECT_FLOAT_EQ (meter.initialFallSpeed.get(), 0.001f);
    EXPECT_FLOAT_EQ (meter.fallAcceleration.get(), 1.2f);
}

//==============================================================================
using Scaling = OV::FrameRateScaledValue<float>::Scaling;

struct ScalingCase
{
    Scaling scaling;
    int kind;
    float value;
    int framesPerSecond;
    float expected;
};

class FrameRateScaledValueKinds : public ::testing::TestWithParam<ScalingCase>
{
};

TEST_P (FrameRateScaledValueKinds, ScaleByKind)
{
    const auto c = GetParam();
    OV::FrameRateScaledValue<float> value (c.value, c.kind, c.scaling);

    value.rescale (c.framesPerSecond);

    EXPECT_NEAR (value.get(), c.expected, 1.0e-5f);
    EXPECT_EQ (value.value, c.value);
}

INSTANTIATE_TEST_SUITE_P (
    Kinds, FrameRateScaledValueKinds,
    ::testing::Values (ScalingCase{Scaling::linear, 1, 0.5f, 120, 0.25f},       // an amount per frame shrinks
                       ScalingCase{Scaling::linear, 0, 0.5f, 120, 1.0f},        // a duration in frames grows
                       ScalingCase{Scaling::linear, 7, 0.5f, 120, 1.0f},        // so does any other kind
                       ScalingCase{Scaling::growthFactor, 1, 4.0f, 120, 2.0f},  // square root per frame
                       ScalingCase{Scaling::growthFactor, 0, 4.0f, 120, 16.0f}, // squared per frame
                       ScalingCase{Scaling::growthFactor, 2, 4.0f, 120, 4.0f},  // left alone
                       ScalingCase{Scaling::linear, 1, 0.5f, 0, 0.5f},          // no frames: ignored
                       ScalingCase{Scaling::growthFactor, 1, 4.0f, -30, 4.0f}));

TEST (FrameRateScaledValue, IntegerFrameCountsTruncate)
{
    OV::FrameRateScaledValue<int> hold (60, OV::FrameRateScaledValue<int>::frameCount);

    hold.rescale (59); // 59 frames exactly
    EXPECT_EQ (hold.get(), 59);

    hold.rescale (25); // 25 frames exactly
    EXPECT_EQ (hold.get(), 25);

    OV::FrameRateScaledValue<int> shortHold (7, OV::FrameRateScaledValue<int>::frameCount);
    shortHold.rescale (50); // 5.83 frames
    EXPECT_EQ (shortHold.get(), 5);
}

//==============================================================================
// Drives a meter at 60 frames per second from a level the test sets per step.
struct MeterAt60 : public ::testing::Test
{
    float input = 0.0f;
    OV::PeakValueMeter meter{[this] { return input; }};

    void step (float newInput)
    {
        input = newInput;
        meter.update();
    }
};

TEST_F (MeterAt60, OneFullScaleFrameDecaysHoldsFallsAndIsCaught)
{
    // Step 0 takes full scale, every later step silence.
    step (1.0f);
    ASSERT_EQ (meter.getLevel(), 1.0f);
    ASSERT_EQ (meter.getPeak(), 1.0f);

    std::vector<float> levels{1.0f}, peaks{1.0f};

    for (int n = 1; n <= 200; ++n)
    {
        step (0.0f);
        levels.push_back (meter.getLevel());
        peaks.push_back (meter.getPeak());
    }

    // The bar falls by 0.01 a step and is empty after about 100 steps.
    for (int n = 1; n <= 95; ++n)
        ASSERT_NEAR (levels[(size_t) n], 1.0f - 0.01f * (float) n, 1.0e-4f) << "step " << n;

    EXPECT_GT (levels[98], 0.0f);
    EXPECT_EQ (levels[101], 0.0f);

    for (size_t n = 102; n < levels.size(); ++n)
        ASSERT_EQ (levels[n], 0.0f) << "step " << n;

    // The line holds full scale through step 59, then falls by 0.001, 0.0012, 0.00144, ...
    for (int n = 0; n <= 59; ++n)
        ASSERT_EQ (peaks[(size_t) n], 1.0f) << "step " << n;

    EXPECT_NEAR (peaks[60], 1.0f - 0.001f, 1.0e-6f);
    EXPECT_NEAR (peaks[61], 1.0f - 0.001f - 0.0012f, 1.0e-6f);
    EXPECT_NEAR (peaks[62], 1.0f - 0.001f - 0.0012f - 0.00144f, 1.0e-6f);

    // After step 88 it is close to the bottom, below the bar ...
    EXPECT_NEAR (peaks[88], 0.016f, 1.0e-3f);
    EXPECT_LT (peaks[88], levels[89]);

    // ... which catches it at step 89: the line jumps to the bar's top and holds there again.
    EXPECT_NEAR (peaks[89], 0.11f, 1.0e-4f);
    EXPECT_EQ (peaks[89], levels[89]);

    for (int n = 90; n <= 148; ++n)
        ASSERT_EQ (peaks[(size_t) n], peaks[89]) << "step " << n;

    EXPECT_LT (peaks[149], peaks[89]);
    EXPECT_GT (peaks[165], 0.0f);
    EXPECT_EQ (peaks[166], 0.0f);

    for (size_t n = 167; n < peaks.size(); ++n)
        ASSERT_EQ (peaks[n], 0.0f) << "step " << n;
}

TEST_F (MeterAt60, FallSpeedRestartsWithEveryNewPeak)
{
    // Let the line fall for a while so that its speed has grown ...
    step (0.9f);
    for (int n = 0; n < 70; ++n)
        step (0.0f);

    // ... then raise it: the next fall starts slowly again.
    step (1.0f);
    for (int n = 0; n < 59; ++n)
        step (0.0f);

    ASSERT_EQ (meter.getPeak(), 1.0f);
    step (0.0f);
    EXPECT_NEAR (meter.getPeak(), 0.999f, 1.0e-6f);
}

TEST_F (MeterAt60, WithoutHoldANewPeakFallsAtOnce)
{
    meter.hold.current = 0;

    step (0.5f);

    EXPECT_EQ (meter.getLevel(), 0.5f);
    EXPECT_NEAR (meter.getPeak(), 0.5f - 0.001f, 1.0e-7f);
}

struct SourceCase
{
    float before, input, expectedLevel;
};

class PeakValueMeterSource : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P (PeakValueMeterSource, IsLimitedToFullScale)
{
    const auto c = GetParam();
    float input = c.before;
    OV::PeakValueMeter meter ([&input] { return input; });

    meter.update();
    input = c.input;
    meter.update();

    EXPECT_NEAR (meter.getLevel(), c.expectedLevel, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Values, PeakValueMeterSource,
                          ::testing::Values (SourceCase{0.0f, 1.5f, 1.0f},    // over full scale fills the bar
                                             SourceCase{0.5f, -0.3f, 0.49f},  // negative counts as 0: decay
                                             SourceCase{0.0f, -0.3f, 0.0f},   // an empty bar stays empty
                                             SourceCase{0.5f, 0.495f, 0.49f}, // below the bar: decay, not follow
                                             SourceCase{0.005f, 0.0f, 0.0f},  // the last step ends at 0
                                             SourceCase{0.5f, 0.7f, 0.7f}));

//==============================================================================
namespace PeakValueMeterTest
{
// Other test files have a DecibelCase of their own.
struct DecibelCase
{
    float stored, expectedFraction;
};

class PeakValueMeterDecibelPeak : public ::testing::TestWithParam<DecibelCase>
{
};

TEST_P (PeakValueMeterDecibelPeak, IsReadOnceAsAFractionOfMinus80To0)
{
    const auto c = GetParam();
    std::atomic<float> peak{c.stored};

    EXPECT_NEAR (OV::PeakValueMeter::takePeakFromDecibels (peak), c.expectedFraction, 1.0e-6f);

    // Reading leaves the floor, so the next frame shows nothing until new audio arrives.
    EXPECT_EQ (peak.load(), -80.0f);
    EXPECT_EQ (OV::PeakValueMeter::takePeakFromDecibels (peak), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Levels, PeakValueMeterDecibelPeak,
                          ::testing::Values (DecibelCase{-80.0f, 0.0f}, DecibelCase{-96.0f, 0.0f},
                                             DecibelCase{-80.001f, 0.0f}, DecibelCase{-40.0f, 0.5f},
                                             DecibelCase{-20.0f, 0.75f}, DecibelCase{0.0f, 1.0f},
                                             DecibelCase{6.0f, 1.0f}));

//==============================================================================
TEST (PeakValueMeter, PaintsTheBarFromTheBottomAndTheLineAtThePeak)
{
    const auto background = juce::Colour (0xff1f1f1f);
    float input = 0.8f;
    OV::PeakValueMeter meter ([&input] { return input; });
    meter.colour = juce::Colour (0xff5eafb6);
    meter.setBounds (0, 0, 20, 200);

    // 30 silent steps: the bar falls to 0.5 while the line still holds 0.8.
    meter.update();
    input = 0.0f;
    for (int n = 0; n < 30; ++n)
        meter.update();

    ASSERT_NEAR (meter.getLevel(), 0.5f, 1.0e-4f);
    ASSERT_EQ (meter.getPeak(), 0.8f);

    juce::Image image (juce::Image::ARGB, 20, 200, true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        meter.paintEntireComponent (g, false);
    }

    auto at = [&image] (int y) { return image.getPixelAt (10, y).getARGB(); };

    EXPECT_EQ (at (195), meter.colour.getARGB()); // bar
    EXPECT_EQ (at (105), meter.colour.getARGB());
    EXPECT_EQ (at (95), background.getARGB());   // between bar and line
    EXPECT_EQ (at (39), meter.colour.getARGB()); // line: 2 px centred on y = 40
    EXPECT_EQ (at (40), meter.colour.getARGB());
    EXPECT_EQ (at (36), background.getARGB());
    EXPECT_EQ (at (43), background.getARGB());
}
} // namespace PeakValueMeterTest
