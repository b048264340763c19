/*
 * Checks the gain computer of DynamicsProcessor by driving it through the per-sample
 * ReferenceDynamics model, which reports every detected input level and computed output level
 * through two callbacks. The fixture owns the BandSettings that the processor reads through a
 * pointer. Each test calls prepare (reset, then setRatios), then startBlock (writes unscaled
 * offsets and the band gain into the settings, then configure), and only then feeds samples. The
 * suites cover the static curve, threshold knees, silence, solo and bypass routing, the values
 * configure derives, detector times per speed, per-channel reset, RMS detection of a sine and
 * allocation-free audio-thread calls.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "BandRouting.h"
#include "ReferenceDynamics.h"
#include "StepResponse.h"
#include "DocumentedBands.h"
#include "dsp/DynamicsProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Dovrel;

namespace DynamicsProcessorTest
{
using Tuning = DynamicsProcessor::BandTuning;

/** The documented detector times of each band, written out independently of the
    tuning table (the curves are DocumentedBands'). */
struct BandExpectation
{
    const char* name;
    const Tuning* tuning;
    // Times in milliseconds at speed 0 (slowest) and speed 1 (fastest); the speed test checks them
    // against the tuning's attackMsFor and releaseMsFor and against measured step responses.
    float attackMsAtSpeed0, releaseMsAtSpeed0, attackMsAtSpeed1, releaseMsAtSpeed1;
};

// Indexed by the band numbers that CurveCase, ConfigureCase and SpeedCase carry (0 Low, 1 Mid, 2
// High); Low and Mid share their times, while High releases faster.
const BandExpectation bands[] = {
    {"Low", &DynamicsProcessor::lowBand, 33.46f, 197.4f, 4.78f, 28.2f},
    {"Mid", &DynamicsProcessor::midBand, 33.46f, 197.4f, 4.78f, 28.2f},
    {"High", &DynamicsProcessor::highBand, 33.46f, 92.4f, 4.78f, 13.2f},
};

double toDecibels (double gain)
{
    // The absolute value gives a negative output sample the same level as a positive one; a gain
    // of 0 gives minus infinity.
    return 20.0 * std::log10 (std::abs (gain));
}
double fromDecibels (double db)
{
    return std::pow (10.0, db / 20.0);
}

std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    // Copying the bytes lets tests compare results bit for bit, which also tells 0.0f from -0.0f,
    // unlike ==.
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

constexpr double pi = 3.14159265358979323846;

/** One band driven the way the block processing chain drives it. */
class DynamicsProcessorTest : public ::testing::Test
{
protected:
    // At 48 kHz a millisecond is 48 samples, which the speed test relies on.
    static constexpr float sampleRate = 48000.0f;

    // The processor keeps a pointer to these settings, so edits made here are what configure and
    // processing read.
    BandSettings settings;
    // Overwritten and counted by the reference's two report callbacks, one call each per processed
    // sample.
    float lastInputDb = 0.0f, lastOutputDb = 0.0f;
    int inputReports = 0, outputReports = 0;

    // Members initialise in declaration order, so settings exists before the processor takes its
    // address, and the processor exists before reference is built from it.
    DynamicsProcessor processor{&settings};

    // The per-sample reference model runs the processor's gain computer; the lanes
    // are held to it in the engine's tests.
    ReferenceDynamics reference{processor,
                                [this] (float db)
                                {
                                    lastInputDb = db;
                                    ++inputReports;
                                },
                                [this] (float db)
                                {
                                    lastOutputDb = db;
                                    ++outputReports;
                                }};

    /** Preparation at the fastest speed, so steady inputs settle quickly. */
    void prepare (const Tuning& tuning, int numChannels = 1)
    {
        // Speed 1 is the fastest setting, giving the shortest attack and release.
        const auto speedFactor = DynamicsProcessor::speedFactorFor (1.0f);
        processor.reset (sampleRate, numChannels, tuning.attackMsFor (speedFactor), tuning.releaseMsFor (speedFactor));
        processor.setRatios (tuning.ratioBottom, tuning.ratioTop, tuning.expansionRatioBottom,
                             tuning.expansionRatioTop);
    }

    /** The per-block part: unscaled offsets and band gain into the settings, then configure. */
    void startBlock (const Tuning& tuning)
    {
        // Both values depend on the expansion flag, so a test must set settings.expansion before
        // calling startBlock.
        settings.detectorGainDb = tuning.detectorGainDbFor (settings.expansion);
        settings.outputOffsetDb = tuning.outputOffsetDbFor (settings.expansion);
        // The gain control spans ±24 dB: 0.25 gives 10^(6 / 20) ≈ 1.995, and -0.5 gives -12 dB.
        settings.gainLinear = std::pow (10.0f, 24.0f * settings.gain / 20.0f);
        // configure turns the unscaled settings into the processor's derived values; it must come
        // after the settings writes above.
        processor.configure();
    }

    float feed (float value, int numSamples, int channel = 0)
    {
        // Only the last sample's output is returned, so callers feed enough samples for a steady
        // input to settle.
        auto out = 0.0f;
        for (int i = 0; i < numSamples; ++i)
            out = reference.process (value, channel);
        return out;
    }
};

//==============================================================================
using DocumentedBands::CurveCase;

class DynamicsProcessorCurve : public DynamicsProcessorTest, public ::testing::WithParamInterface<CurveCase>
{
};

// Steady (DC) inputs swept upwards; after settling, the output level and both
// reported levels must sit on the piecewise-linear static curve.
TEST_P (DynamicsProcessorCurve, SteadyLevelsFollowTheStaticCurve)
{
    const auto c = GetParam();
    const auto& band = bands[c.band];

    // The sweep's levels end in .1, .5 or .7 dB, so none lands on a knee or on -80.
    settings.thresholdBottom = -48.25f;
    settings.thresholdTop = -21.25f;
    settings.expansion = c.expansion;
    settings.depth = c.depth;
    // The +6 dB here is the bandGainDb that steadyPoint is given below.
    settings.gain = 0.25f; // +6 dB
    prepare (*band.tuning);
    startBlock (*band.tuning);

    const double bandGainDb = 6.0;
    const double depth = c.depth;
    const auto& curve = DocumentedBands::curves[c.band];
    // Detector gain and output offset both scale linearly with depth, so depth 0 removes them.
    const double detectorGainDb =
        depth * (c.expansion ? DocumentedBands::expansionDetectorGainDb : curve.detectorGainDb);
    const double offsetDb = depth * (c.expansion ? DocumentedBands::expansionOutputOffsetDb : curve.outputOffsetDb);
    const double slopeBelow =
        DocumentedBands::slopeFor (c.expansion ? curve.expansionRatioBottom : curve.ratioBottom, depth);
    const double slopeAbove = DocumentedBands::slopeFor (c.expansion ? curve.expansionRatioTop : curve.ratioTop, depth);

    // The sweep covers 32 levels in 3 dB steps, from -88.5 dB up to 4.5 dB.
    for (double inputDb = -88.5; inputDb < 6.0; inputDb += 3.0)
    {
        SCOPED_TRACE ("input " + std::to_string (inputDb) + " dB");
        // 12000 samples is 250 ms at 48 kHz, enough for the fastest detector to settle.
        const auto output = feed ((float) fromDecibels (inputDb), 12000);

        // The detector sees the input raised by the detector gain, and the input report must equal
        // that level.
        const double level = inputDb + detectorGainDb;
        const auto point = DocumentedBands::steadyPoint (level, settings.thresholdBottom, settings.thresholdTop,
                                                         slopeBelow, slopeAbove, offsetDb, bandGainDb);
        const double gainDb = point.gainDb;
        const double reportedDb = point.reportedDb;

        EXPECT_NEAR (lastInputDb, level, 1.0e-3);
        // The audio output is the detected level plus the curve's gain, so the detector gain is
        // part of the audio path as well.
        EXPECT_NEAR (toDecibels (output), level + gainDb, 2.0e-3);
        EXPECT_NEAR (lastOutputDb, reportedDb, 2.0e-3);
    }
}

INSTANTIATE_TEST_SUITE_P (BandsModesDepths, DynamicsProcessorCurve, ::testing::ValuesIn (DocumentedBands::everyCurve()),
                          [] (const ::testing::TestParamInfo<CurveCase>& p)
                          {
                              // Names read like "LowNormalDepth100"; the depth is multiplied by
                              // 100 and truncated to an int.
                              return std::string (bands[p.param.band].name) +
                                     (p.param.expansion ? "Expansion" : "Normal") + "Depth" +
                                     std::to_string ((int) (p.param.depth * 100.0f));
                          });

//==============================================================================
struct KneeCase
{
    const char* name;
    bool topThreshold;
    bool expansion;
    float offsetDb; // the low band's fixed output offset in this mode
    float output;   // for an input of 0.01 on the knee, worked out by hand below
};

class DynamicsProcessorKnee : public DynamicsProcessorTest, public ::testing::WithParamInterface<KneeCase>
{
};

// A level exactly on a threshold belongs to the between-thresholds branch, whose
// reported output leaves out the fixed offset; one step further it is included.
TEST_P (DynamicsProcessorKnee, LevelOnAThresholdCountsAsBetween)
{
    const auto c = GetParam();
    settings.thresholdBottom = -70.0f;
    settings.thresholdTop = -5.0f;
    settings.expansion = c.expansion;
    settings.gain = -0.25f; // -6 dB
    prepare (DynamicsProcessor::lowBand);
    startBlock (DynamicsProcessor::lowBand);
    processor.setTimes (0.0f, 0.0f); // instantaneous, so a repeated input gives the identical level

    constexpr float x = 0.01f;
    // The first sample only measures the level that 0.01 produces after the detector gain, so a
    // threshold can be placed exactly on it.
    reference.process (x, 0);
    const auto level = lastInputDb;
    auto& threshold = c.topThreshold ? settings.thresholdTop : settings.thresholdBottom;

    // With the threshold equal to the level, the between-thresholds branch must be the one taken.
    threshold = level;
    const auto output = reference.process (x, 0);
    EXPECT_EQ (lastInputDb, level);
    // Only the -6 dB band gain applies to the reported output; the fixed offset is left out.
    EXPECT_FLOAT_EQ (lastOutputDb, level - 6.0f);
    EXPECT_NEAR (output, c.output, 1.0e-6f * c.output);

    // One float step away: the top threshold moves down so that the level lies above it, and the
    // bottom one moves up so that the level lies below it.
    threshold = std::nextafter (level, c.topThreshold ? -1000.0f : 1000.0f);
    const auto outsideOutput = reference.process (x, 0);
    // Outside the thresholds the fixed offset appears in the reported output.
    EXPECT_NEAR (lastOutputDb, level + c.offsetDb - 6.0f, 1.0e-4);
    EXPECT_NEAR (outsideOutput, output, 1.0e-5f * std::abs (output)); // the audio curve has no step at the knee
}

INSTANTIATE_TEST_SUITE_P (Thresholds, DynamicsProcessorKnee,
                          // Between the thresholds the gain is the detector gain, the offset and the
                          // band gain: 5.2 + 10.3 - 6 = 9.5 dB in normal mode, 0 - 5.2 - 6 = -11.2 dB
                          // in expansion mode; 0.01 * 10^(9.5 / 20) and 0.01 * 10^(-11.2 / 20).
                          ::testing::Values (KneeCase{"BottomNormal", false, false, 10.3f, 0.029853826f},
                                             KneeCase{"BottomExpansion", false, true, -5.2f, 0.0027542287f},
                                             KneeCase{"TopNormal", true, false, 10.3f, 0.029853826f},
                                             KneeCase{"TopExpansion", true, true, -5.2f, 0.0027542287f}),
                          [] (const ::testing::TestParamInfo<KneeCase>& p) { return p.param.name; });

//==============================================================================
TEST_F (DynamicsProcessorTest, SilenceIsDetectedAtMinus96AndReportedAtMinus80)
{
    for (const auto& band : bands)
    {
        for (const bool expansion : {false, true})
        {
            SCOPED_TRACE (std::string (band.name) + (expansion ? " expansion" : " normal"));
            settings.expansion = expansion;
            settings.thresholdBottom = -80.0f; // the lowest a threshold can go
            settings.thresholdTop = -80.0f;
            prepare (*band.tuning);
            startBlock (*band.tuning);
            // Counts are cleared because the fixture and its counters are reused across every band
            // and mode in these loops.
            inputReports = outputReports = 0;

            // Exact zero in gives exact zero out; the detector floors at -96 dB while the reported
            // output floors at -80 dB, and both callbacks run once for each of the 64 samples.
            EXPECT_EQ (feed (0.0f, 64), 0.0f);
            EXPECT_EQ (lastInputDb, -96.0f);
            EXPECT_EQ (lastOutputDb, -80.0f);
            EXPECT_EQ (inputReports, 64);
            EXPECT_EQ (outputReports, 64);
        }
    }
}

//==============================================================================
struct RoutingCase
{
    const char* name;
    bool anySoloActive, solo, bypass;
    Routing expected;
};

class DynamicsProcessorRouting : public DynamicsProcessorTest, public ::testing::WithParamInterface<RoutingCase>
{
};

TEST_P (DynamicsProcessorRouting, SoloAndBypassDecideWhetherTheBandRuns)
{
    const auto c = GetParam();
    settings.thresholdBottom = -60.0f;
    settings.thresholdTop = -30.0f;
    settings.gain = 0.5f; // every gain stage differs from unity, so a pass-through is unmistakable
    prepare (DynamicsProcessor::midBand);
    startBlock (DynamicsProcessor::midBand);
    settings.anySoloActive = c.anySoloActive;
    settings.solo = c.solo;
    settings.bypass = c.bypass;

    // The inputs cover an ordinary value, a negative value, a denormal-range value, negative zero,
    // the float just below 1 and an over-unity 3.0, so a pass-through or a silencing is checked
    // across the range.
    const float inputs[] = {0.123456789f, -0.7f, 1.0e-30f, -0.0f, 0.99999994f, 3.0f};

    for (const auto x : inputs)
    {
        // expectRouted compares the output for x with what the expected routing gives: processed,
        // silent or unchanged.
        expectRouted (c.expected, x, reference.process (x, 0));
    }

    // Only a band that actually runs calls the report callbacks, once per input sample.
    const bool runs = c.expected == Routing::processed;
    EXPECT_EQ (inputReports, runs ? 6 : 0);
    EXPECT_EQ (outputReports, runs ? 6 : 0);
    // A band that does not run must not touch its detector either, so its envelope stays at its
    // reset value of zero.
    EXPECT_EQ (processor.detector (0).envelope != 0.0f, runs); // no detection either
}

// When another band is soloed the result is silence, even if this band is bypassed; a soloed band
// that is bypassed passes audio unchanged.
INSTANTIATE_TEST_SUITE_P (Flags, DynamicsProcessorRouting,
                          ::testing::Values (RoutingCase{"Plain", false, false, false, Routing::processed},
                                             RoutingCase{"Soloed", true, true, false, Routing::processed},
                                             RoutingCase{"OtherBandSoloed", true, false, false, Routing::silent},
                                             RoutingCase{"Bypassed", false, false, true, Routing::unchanged},
                                             RoutingCase{"SoloedAndBypassed", true, true, true, Routing::unchanged},
                                             RoutingCase{"BypassedWhileOtherSoloed", true, false, true,
                                                         Routing::silent}),
                          [] (const ::testing::TestParamInfo<RoutingCase>& p) { return p.param.name; });

//==============================================================================
struct ConfigureCase
{
    int band;
    bool expansion;
    float depth;
    float ratioBottom, ratioTop, detectorGainDb, outputOffsetDb;
};

class DynamicsProcessorConfigure : public DynamicsProcessorTest, public ::testing::WithParamInterface<ConfigureCase>
{
};

TEST_P (DynamicsProcessorConfigure, DepthScalesRatiosAndOffsets)
{
    const auto c = GetParam();
    const auto& tuning = *bands[c.band].tuning;
    settings.expansion = c.expansion;
    settings.depth = c.depth;
    settings.gain = -0.5f;
    prepare (tuning);
    startBlock (tuning);

    EXPECT_FLOAT_EQ (processor.derived().effectiveRatioBottom, c.ratioBottom);
    EXPECT_FLOAT_EQ (processor.derived().effectiveRatioTop, c.ratioTop);
    EXPECT_NEAR (processor.derived().detectorGainDb, c.detectorGainDb, 1.0e-5f);
    EXPECT_NEAR (processor.derived().outputOffsetDb, c.outputOffsetDb, 1.0e-5f);
    EXPECT_NEAR (processor.derived().inputGain, fromDecibels (c.detectorGainDb), 1.0e-5);
    EXPECT_NEAR (processor.derived().outputGain, fromDecibels (c.outputOffsetDb), 1.0e-5);
    // A gain of -0.5 times 24 dB gives -12 dB.
    EXPECT_EQ (processor.derived().bandGainDb, -12.0f);

    if (c.depth == 0.0f) // no effect at all: exactly unity, not merely close
    {
        EXPECT_EQ (processor.derived().effectiveRatioBottom, 1.0f);
        EXPECT_EQ (processor.derived().effectiveRatioTop, 1.0f);
        EXPECT_EQ (processor.derived().inputGain, 1.0f);
        EXPECT_EQ (processor.derived().outputGain, 1.0f);
    }
}

// The expected ratios match moving the slope 1/ratio linearly from 1 by the depth: 1/4.17 ≈
// 0.2398, so at depth 0.5 the slope is 1 - 0.5 × 0.7602 ≈ 0.6199, giving a ratio of 1.613. The
// offsets simply halve (5.7 to 2.85, 10.3 to 5.15), and depth 0 gives exact unity.
INSTANTIATE_TEST_SUITE_P (Depths, DynamicsProcessorConfigure,
                          ::testing::Values (ConfigureCase{0, false, 1.0f, 4.17f, 66.7f, 5.2f, 10.3f},
                                             ConfigureCase{1, false, 1.0f, 4.17f, 66.7f, 5.2f, 5.7f},
                                             ConfigureCase{2, false, 1.0f, 4.17f, 1000.0f, 5.2f, 10.3f},
                                             ConfigureCase{0, true, 1.0f, 0.13947001f, 0.6666667f, 0.0f, -5.2f},
                                             ConfigureCase{1, true, 1.0f, 0.17953321f, 0.6666667f, 0.0f, -5.2f},
                                             ConfigureCase{2, true, 1.0f, 0.22883296f, 0.6666667f, 0.0f, -5.2f},
                                             ConfigureCase{1, false, 0.5f, 1.6131528f, 1.9704579f, 2.6f, 2.85f},
                                             ConfigureCase{2, false, 0.5f, 1.6131528f, 1.998002f, 2.6f, 5.15f},
                                             ConfigureCase{1, true, 0.5f, 0.304414f, 0.8f, 0.0f, -2.6f},
                                             ConfigureCase{2, true, 0.25f, 0.54274085f, 0.8888889f, 0.0f, -1.3f},
                                             ConfigureCase{0, false, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                             ConfigureCase{1, false, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                             ConfigureCase{2, false, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                             ConfigureCase{0, true, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                             ConfigureCase{1, true, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                             ConfigureCase{2, true, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f}));

TEST_F (DynamicsProcessorTest, ConfigureDerivesTheSameValuesEachTimeAndLeavesTheSettingsAlone)
{
    prepare (DynamicsProcessor::midBand);
    settings.expansion = true;
    settings.depth = 0.6f;
    settings.gain = -0.3f;
    startBlock (DynamicsProcessor::midBand);

    // These are the unscaled values that startBlock wrote; configure must scale them into
    // derived() without writing back, or else repeated calls would compound the depth.
    const auto unscaledDetectorGainDb = settings.detectorGainDb, unscaledOffsetDb = settings.outputOffsetDb;
    const auto first = processor.derived();
    for (int call = 0; call < 3; ++call)
        processor.configure();

    EXPECT_EQ (bitsOf (settings.detectorGainDb), bitsOf (unscaledDetectorGainDb));
    EXPECT_EQ (bitsOf (settings.outputOffsetDb), bitsOf (unscaledOffsetDb));
    const auto& again = processor.derived();
    // Pointers to members let one loop compare every Derived field bit for bit.
    for (auto field : {&DynamicsProcessor::Derived::effectiveRatioBottom,
                       &DynamicsProcessor::Derived::effectiveRatioTop, &DynamicsProcessor::Derived::detectorGainDb,
                       &DynamicsProcessor::Derived::outputOffsetDb, &DynamicsProcessor::Derived::inputGain,
                       &DynamicsProcessor::Derived::outputGain, &DynamicsProcessor::Derived::bandGainDb})
        EXPECT_EQ (bitsOf (again.*field), bitsOf (first.*field));
}

TEST_F (DynamicsProcessorTest, ConfigureClampsGainsAtMinus96Db)
{
    prepare (DynamicsProcessor::lowBand);
    // Set directly without startBlock, because configure reads whatever values the settings hold.
    settings.detectorGainDb = -150.0f;
    settings.outputOffsetDb = -200.0f;
    processor.configure();

    // Both -150 dB and -200 dB must come out as the -96 dB floor.
    EXPECT_NEAR (processor.derived().inputGain, fromDecibels (-96.0), 1.0e-9);
    EXPECT_NEAR (processor.derived().outputGain, fromDecibels (-96.0), 1.0e-9);
}

//==============================================================================
struct SpeedCase
{
    int band;
    float speed;
};

class DynamicsProcessorSpeed : public DynamicsProcessorTest, public ::testing::WithParamInterface<SpeedCase>
{
};

TEST_P (DynamicsProcessorSpeed, DetectorTimesFollowTheSpeed)
{
    const auto c = GetParam();
    const auto& band = bands[c.band];
    // Speed 0 is the slowest setting; every case here uses either 0 or 1.
    const bool slowest = c.speed == 0.0f;
    const auto attackMs = slowest ? band.attackMsAtSpeed0 : band.attackMsAtSpeed1;
    const auto releaseMs = slowest ? band.releaseMsAtSpeed0 : band.releaseMsAtSpeed1;

    const auto speedFactor = DynamicsProcessor::speedFactorFor (c.speed);
    EXPECT_NEAR (band.tuning->attackMsFor (speedFactor), attackMs, 1.0e-4f * attackMs);
    EXPECT_NEAR (band.tuning->releaseMsFor (speedFactor), releaseMs, 1.0e-4f * releaseMs);

    // Per block the chain sets the times on detectors that already exist.
    processor.reset (sampleRate, 2, 1.0f, 1.0f);
    processor.setTimes (band.tuning->attackMsFor (speedFactor), band.tuning->releaseMsFor (speedFactor));

    // Measured on the step response: 48 samples a millisecond.
    const auto attackSamples = 48.0 * attackMs, releaseSamples = 48.0 * releaseMs;
    for (int c = 0; c < processor.getNumChannels(); ++c)
    {
        const auto& detector = processor.detector (c);
        EXPECT_NEAR (measuredTimeConstant (detector, true), attackSamples, timeConstantTolerance (attackSamples));
        EXPECT_NEAR (measuredTimeConstant (detector, false), releaseSamples, timeConstantTolerance (releaseSamples));
    }
}

INSTANTIATE_TEST_SUITE_P (BandsAndExtremes, DynamicsProcessorSpeed,
                          ::testing::Values (SpeedCase{0, 0.0f}, SpeedCase{0, 1.0f}, SpeedCase{1, 0.0f},
                                             SpeedCase{1, 1.0f}, SpeedCase{2, 0.0f}, SpeedCase{2, 1.0f}));

//==============================================================================
TEST_F (DynamicsProcessorTest, ResetGivesEveryChannelItsOwnFreshRmsDecibelDetector)
{
    prepare (DynamicsProcessor::lowBand, 3);
    startBlock (DynamicsProcessor::lowBand);
    // A second reset, at a different rate, so every checked value must come from this call rather
    // than from prepare.
    processor.reset (44100.0f, 3, 10.0f, 100.0f);

    ASSERT_EQ ((size_t) processor.getNumChannels(), 3u);
    for (int c = 0; c < processor.getNumChannels(); ++c)
    {
        const auto& detector = processor.detector (c);
        EXPECT_EQ (detector.sampleRate, 44100.0f);
        EXPECT_EQ (detector.envelope, 0.0f);
        EXPECT_TRUE (detector.rms);
        EXPECT_TRUE (detector.outputDecibels);
        EXPECT_NEAR (measuredTimeConstant (detector, true), 441.0, timeConstantTolerance (441.0)); // 10 ms at 44.1 kHz
        EXPECT_NEAR (measuredTimeConstant (detector, false), 4410.0, timeConstantTolerance (4410.0)); // 100 ms
    }

    // Only channel 1 is fed; the envelopes of channels 0 and 2 must stay at zero.
    feed (0.5f, 100, 1);
    EXPECT_EQ (processor.detector (0).envelope, 0.0f);
    EXPECT_GT (processor.detector (1).envelope, 0.0f);
    EXPECT_EQ (processor.detector (2).envelope, 0.0f);
    // A silent channel reports the -96 dB floor.
    reference.process (0.0f, 2);
    EXPECT_EQ (lastInputDb, -96.0f);

    // Time updates keep the envelopes and switch the detectors back to RMS in dB.
    const auto envelope = processor.detector (1).envelope;
    // Flags are switched off first, so the checks below prove that setTimes restores them.
    processor.detector (1).rms = false;
    processor.detector (1).outputDecibels = false;
    processor.setTimes (1.0f, 2.0f);
    EXPECT_EQ (processor.detector (1).envelope, envelope);
    EXPECT_TRUE (processor.detector (1).rms);
    EXPECT_TRUE (processor.detector (1).outputDecibels);

    // Shrinking to one channel still yields a fresh detector with a zero envelope.
    processor.reset (96000.0f, 1, 10.0f, 100.0f);
    ASSERT_EQ ((size_t) processor.getNumChannels(), 1u);
    EXPECT_EQ (processor.detector (0).envelope, 0.0f);
}

TEST_F (DynamicsProcessorTest, DetectsTheRmsLevelOfASine)
{
    settings.depth = 0.0f; // no detector gain
    prepare (DynamicsProcessor::highBand);
    startBlock (DynamicsProcessor::highBand);
    processor.setTimes (100.0f, 100.0f); // slow and symmetric, so the ripple stays small

    constexpr double amplitude = 0.5;
    // One second of a 1 kHz sine, 48 samples per period, lets the 100 ms detector settle.
    for (int n = 0; n < 48000; ++n)
        reference.process ((float) (amplitude * std::sin (2.0 * pi * 1000.0 * n / sampleRate)), 0);

    // The RMS of a 0.5 sine is 0.5/√2 ≈ 0.354, about -9.03 dB.
    EXPECT_NEAR (lastInputDb, toDecibels (amplitude / std::sqrt (2.0)), 0.1);
}

//==============================================================================
TEST_F (DynamicsProcessorTest, AudioThreadCallsDoNotAllocate)
{
    std::size_t allocationsInReset = 0;
    {
        ScopedAllocationCounter counter;
        prepare (DynamicsProcessor::lowBand, 2);
        allocationsInReset = counter.count();
    }
    // This proves the counter registers allocations at all, so a count of zero below means
    // something.
    EXPECT_GT (allocationsInReset, 0u); // the counter sees allocations at all

    // This counter spans every block-rate and sample-rate call that follows, across all eight flag
    // combinations.
    ScopedAllocationCounter counter;
    int n = 0;

    for (const bool expansion : {false, true})
    {
        for (const bool anySolo : {false, true})
        {
            for (const bool bypass : {false, true})
            {
                settings.thresholdBottom = -40.0f;
                settings.thresholdTop = -12.0f;
                settings.expansion = expansion;
                settings.anySoloActive = anySolo;
                settings.bypass = bypass;
                settings.depth = 0.7f;
                processor.setTimes (DynamicsProcessor::lowBand.attackMsFor (0.4f),
                                    DynamicsProcessor::lowBand.releaseMsFor (0.4f));
                processor.setRatios (4.0f, 10.0f, 0.5f, 0.75f);
                startBlock (DynamicsProcessor::lowBand);

                // A sine with a slow swell sweeps the level across both thresholds.
                for (int i = 0; i < 4096; ++i, ++n)
                {
                    // The carrier sin(0.05 n) has a period of about 126 samples, and the swell
                    // sin(0.001 n) one of about 6283 samples, so the amplitude runs between 0 and
                    // 1. Since n keeps counting across combinations, the swell continues where it
                    // left off.
                    const auto x = (float) (std::sin (0.05 * n) * (0.5 + 0.5 * std::sin (0.001 * n)));
                    reference.process (x, 0);
                    // The second channel gets the inverted signal, so both detectors run.
                    reference.process (-x, 1);
                }
            }
        }
    }

    EXPECT_EQ (counter.count(), 0u);
}
} // namespace DynamicsProcessorTest
