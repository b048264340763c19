#include <gtest/gtest.h>

#include "DocumentedBands.h"
#include "AllocationCounter.h"
#include "BandRouting.h"
#include "LockCounter.h"
#include "dsp/DynamicsProcessor.h"
#include "dsp/GainMath.h"
#include "dsp/simd/LaneKernels.h"
#include "dsp/simd/LaneTypes.h"
#include "engine/DynamicsLanes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace Dovrel;

// The band dynamics as the plug-in ships them: DynamicsLanes running the SIMD gain
// computers of LaneKernels on the three bands' DynamicsProcessor settings. Steady
// levels go in (down to -120 dBFS, below the detector's -96 dB floor), and what comes
// out is held to values worked out by hand from the documented curves: the knees, the
// upward and downward gains, expansion, depth, band gain, solo and bypass, the -96 dB
// detector floor, the -80 dB floor of the reported level and the -96 dB gain clamp.
namespace DynamicsLanesTesting
{
using Tuning = DynamicsProcessor::BandTuning;

const Tuning* const tunings[] = {&DynamicsProcessor::lowBand, &DynamicsProcessor::midBand,
                                 &DynamicsProcessor::highBand};
const char* const bandNames[] = {"Low", "Mid", "High"};

enum class Kernels
{
    baseline,
    avx2
};

LaneKernels kernelsFor (Kernels which)
{
    return which == Kernels::avx2 ? LaneKernels::avx2() : LaneKernels::baseline();
}

auto bothLoops()
{
    return ::testing::Values (Kernels::baseline, Kernels::avx2);
}

const char* kernelsName (Kernels which)
{
    return which == Kernels::avx2 ? "Avx2" : "Baseline";
}

double decibelsOf (double gain)
{
    return 20.0 * std::log10 (std::abs (gain));
}

/** The shipped dynamics path and nothing around it: three bands' processors set up as
    the block processing chain sets them up, their gain computers run by DynamicsLanes
    on a channel pair. The detectors are instantaneous, so that a steady input is
    settled from its first sample. */
class ShippedDynamics
{
public:
    static constexpr int maxFrames = 256;

    struct Reading
    {
        std::array<double, 2> gainDb; // output over input, left and right channel
        float level, reported;        // the band's detected and reported output level, dB
    };

    explicit ShippedDynamics (Kernels which) : kernels (kernelsFor (which))
    {
        for (size_t b = 0; b < 3; ++b)
        {
            const auto& tuning = *tunings[b];
            processors[b].reset (48000.0f, 2, 0.0f, 0.0f);
            processors[b].setRatios (tuning.ratioBottom, tuning.ratioTop, tuning.expansionRatioBottom,
                                     tuning.expansionRatioTop);
        }
        mix.fill (1.0f);
        unity.fill (1.0f);
        frames.resize (maxFrames);
        configure();
    }

    /** The per-block part the chain does after it has written thresholds, flags, depth
        and band gain: the unscaled offsets of the mode, the linear band gain, configure(). */
    void configure()
    {
        for (size_t b = 0; b < 3; ++b)
        {
            auto& s = settings[b];
            s.detectorGainDb = tunings[b]->detectorGainDbFor (s.expansion);
            s.outputOffsetDb = tunings[b]->outputOffsetDbFor (s.expansion);
            s.gainLinear = gainForDecibels (24.0f * s.gain);
            processors[b].configure();
        }
    }

    /** Solo as the chain sets it: every band learns whether any band is soloed. */
    void solo (int band)
    {
        for (size_t b = 0; b < 3; ++b)
        {
            settings[b].solo = (int) b == band;
            settings[b].anySoloActive = true;
        }
    }

    /** Runs the given samples through one band on both channels (the other bands get
        silence); the processed samples are left in output(). */
    DynamicsLanes::Peaks run (int band, const std::vector<float>& input)
    {
        const auto count = (int) std::min (input.size(), frames.size());
        for (int n = 0; n < count; ++n)
        {
            frames[(size_t) n] = BandFrame{};
            frames[(size_t) n].lanes[(size_t) BandFrame::laneOf (band, 0)] = input[(size_t) n];
            frames[(size_t) n].lanes[(size_t) BandFrame::laneOf (band, 1)] = input[(size_t) n];
        }
        lastCount = count;
        return DynamicsLanes::process (kernels, {&processors[0], &processors[1], &processors[2]}, 0, true,
                                       frames.data(), count, mix.data(), {unity.data(), unity.data(), unity.data()});
    }

    float output (int band, int channel, int n) const
    {
        return frames[(size_t) n].lanes[(size_t) BandFrame::laneOf (band, channel)];
    }

    /** A steady input at inputDb dBFS through one band. */
    Reading steady (int band, double inputDb)
    {
        const auto x = (float) std::pow (10.0, inputDb / 20.0);
        const auto peaks = run (band, std::vector<float> (64, x));
        const auto last = lastCount - 1;
        return {{decibelsOf ((double) output (band, 0, last) / x), decibelsOf ((double) output (band, 1, last) / x)},
                peaks.input[(size_t) band],
                peaks.output[(size_t) band]};
    }

    std::array<BandSettings, 3> settings;

private:
    LaneKernels kernels;
    std::array<DynamicsProcessor, 3> processors{DynamicsProcessor{&settings[0]}, DynamicsProcessor{&settings[1]},
                                                DynamicsProcessor{&settings[2]}};
    std::array<float, maxFrames> mix, unity;
    std::vector<BandFrame> frames;
    int lastCount = 0;
};

bool avx2Missing (Kernels which)
{
    return which == Kernels::avx2 && LaneKernels::avx2().dynamics == nullptr;
}

//==============================================================================
/** One steady level through one band, with what the documented curve gives for it. */
struct TableCase
{
    const char* name;
    int band;
    bool expansion;
    float depth, thresholdBottom, thresholdTop, gain; // gain: the band gain parameter, -1 ... 1 (24 dB)
    float inputDb;
    double levelDb, gainDb, reportedDb; // detected level, output over input, reported output level
};

// Worked out by hand from the documented curve. Per band: detector gain 5.2 dB and
// output offset 10.3 / 5.7 / 10.3 dB (low / mid / high) in normal mode, 0 and -5.2 dB
// in expansion mode, both times the depth; ratios 4.17 below and 66.7 / 66.7 / 1000
// above, in expansion 0.13947001 / 0.17953321 / 0.22883296 below and 0.6666667 above,
// each made r / ((1 - depth) (r - 1) + 1) by the depth.
//   level L = input + detector gain, but -96 for anything at or below 1.584e-5 (-96.0 dB);
//   below the bottom threshold B: T = B + (L - B) / ratio; above the top one A the same
//   with A; gain = detector gain + max (-96, offset + band gain + T - L), reported
//   T + offset + band gain, or -80 when L <= -80;
//   between them (both included): gain = detector gain + offset + band gain,
//   reported L + band gain.
// For example "LowUpward": L = -60 + 5.2 = -54.8; T = -40 + (-14.8 / 4.17) = -43.5492;
// gain = 5.2 + 10.3 + (-43.5492 + 54.8) = 26.7508 dB; reported -43.5492 + 10.3.
// "LowExpansionClamped": T = -40 + (-20 / 0.13947001) = -183.40; -5.2 + (T + 60) is
// -128.6 dB, clamped to -96.
// clang-format off
const TableCase tableCases[] = {
    // name                            band exp.   depth  B       A       gain    input    level      gain       reported
    {"LowBetween",                     0, false, 1.0f,  -40.0f, -20.0f,  0.0f,   -30.0f,  -24.8,     15.5,      -24.8},
    {"LowUpward",                      0, false, 1.0f,  -40.0f, -20.0f,  0.0f,   -60.0f,  -54.8,     26.7508,   -33.2492},
    {"LowDownward",                    0, false, 1.0f,  -40.0f, -20.0f,  0.0f,   -10.0f,  -4.8,      0.5279,    -9.4721},
    {"LowAboveFullScale",              0, false, 1.0f,  -40.0f, -20.0f,  0.0f,     6.0f,  11.2,      -15.2322,  -9.2322},
    {"LowReportedFloor",               0, false, 1.0f,  -40.0f, -20.0f,  0.0f,   -90.0f,  -84.8,     49.5566,   -80.0},
    {"LowJustAboveDetectorFloor",      0, false, 1.0f,  -40.0f, -20.0f,  0.0f,  -100.5f,  -95.3,     57.5386,   -80.0},
    {"LowDetectorFloor",               0, false, 1.0f,  -40.0f, -20.0f,  0.0f,  -110.0f,  -96.0,     58.0707,   -80.0},
    {"LowMinus120",                    0, false, 1.0f,  -40.0f, -20.0f,  0.0f,  -120.0f,  -96.0,     58.0707,   -80.0},
    {"MidUpward",                      1, false, 1.0f,  -40.0f, -20.0f,  0.0f,   -60.0f,  -54.8,     22.1508,   -37.8492},
    {"MidDownward",                    1, false, 1.0f,  -40.0f, -20.0f,  0.0f,   -10.0f,  -4.8,      -4.0721,   -14.0721},
    {"HighUpward",                     2, false, 1.0f,  -40.0f, -20.0f,  0.0f,   -60.0f,  -54.8,     26.7508,   -33.2492},
    {"HighDownward",                   2, false, 1.0f,  -40.0f, -20.0f,  0.0f,   -10.0f,  -4.8,      0.3152,    -9.6848},
    {"HighMinus120",                   2, false, 1.0f,  -40.0f, -20.0f,  0.0f,  -120.0f,  -96.0,     58.0707,   -80.0},
    {"LowExpansionBetween",            0, true,  1.0f,  -40.0f, -20.0f,  0.0f,   -30.0f,  -30.0,     -5.2,      -30.0},
    {"LowExpansionDownward",           0, true,  1.0f,  -40.0f, -20.0f,  0.0f,   -45.0f,  -45.0,     -36.05,    -81.05},
    {"LowExpansionClamped",            0, true,  1.0f,  -40.0f, -20.0f,  0.0f,   -60.0f,  -60.0,     -96.0,     -188.6},
    {"LowExpansionMinus120",           0, true,  1.0f,  -40.0f, -20.0f,  0.0f,  -120.0f,  -96.0,     -96.0,     -80.0},
    {"LowExpansionUpward",             0, true,  1.0f,  -40.0f, -20.0f,  0.0f,   -10.0f,  -10.0,     -0.2,      -10.2},
    {"MidExpansionDownward",           1, true,  1.0f,  -40.0f, -20.0f,  0.0f,   -45.0f,  -45.0,     -28.05,    -73.05},
    {"HighExpansionDownward",          2, true,  1.0f,  -40.0f, -20.0f,  0.0f,   -45.0f,  -45.0,     -22.05,    -67.05},
    {"HighExpansionUpward",            2, true,  1.0f,  -40.0f, -20.0f,  0.0f,   -10.0f,  -10.0,     -0.2,      -10.2},
    {"LowHalfDepthUpward",             0, false, 0.5f,  -40.0f, -20.0f,  0.0f,   -60.0f,  -57.4,     14.3637,   -45.6363},
    {"LowHalfDepthDownward",           0, false, 0.5f,  -40.0f, -20.0f,  0.0f,   -10.0f,  -7.4,      1.5445,    -8.4555},
    {"LowHalfDepthMinus120",           0, false, 0.5f,  -40.0f, -20.0f,  0.0f,  -120.0f,  -96.0,     29.0354,   -80.0},
    {"MidNoDepth",                     1, false, 0.0f,  -40.0f, -20.0f,  0.0f,   -60.0f,  -60.0,     0.0,       -60.0},
    {"MidExpansionNoDepth",            1, true,  0.0f,  -40.0f, -20.0f,  0.0f,   -10.0f,  -10.0,     0.0,       -10.0},
    {"HighExpansionQuarterDepth",      2, true,  0.25f, -40.0f, -20.0f,  0.0f,   -45.0f,  -45.0,     -5.5125,   -50.5125},
    {"LowBandGainBetween",             0, false, 1.0f,  -40.0f, -20.0f,  0.25f,  -30.0f,  -24.8,     21.5,      -18.8},
    {"LowBandGainUpward",              0, false, 1.0f,  -40.0f, -20.0f,  0.25f,  -60.0f,  -54.8,     32.7508,   -27.2492},
    {"MidBandCutDownward",             1, false, 1.0f,  -40.0f, -20.0f, -0.5f,   -10.0f,  -4.8,      -16.0721,  -26.0721},
    {"HighBandCutExpansionClamped",    2, true,  1.0f,  -40.0f, -20.0f, -1.0f,   -70.0f,  -70.0,     -96.0,     -200.3},
    {"MidLowestThresholds",            1, false, 1.0f,  -80.0f, -75.0f,  0.0f,   -90.0f,  -84.8,     14.5489,   -80.0},
    {"MidTopThresholdAtFullScale",     1, false, 1.0f,  -30.0f,   0.0f,  0.0f,    -3.0f,   2.2,      8.7330,    5.7330},
};
// clang-format on

//==============================================================================
using DocumentedBands::CurveCase;

//==============================================================================
struct KneeCase
{
    const char* name;
    bool topThreshold;
    bool expansion;
    float offsetDb; // the low band's fixed output offset in this mode
    float output;   // for an input of 0.01 on the knee
};

// Between the thresholds the gain is the detector gain, the offset and the band gain:
// 5.2 + 10.3 - 6 = 9.5 dB in normal mode, 0 - 5.2 - 6 = -11.2 dB in expansion mode;
// 0.01 * 10^(9.5 / 20) and 0.01 * 10^(-11.2 / 20).
const KneeCase kneeCases[] = {{"BottomNormal", false, false, 10.3f, 0.029853826f},
                              {"BottomExpansion", false, true, -5.2f, 0.0027542287f},
                              {"TopNormal", true, false, 10.3f, 0.029853826f},
                              {"TopExpansion", true, true, -5.2f, 0.0027542287f}};

//==============================================================================
struct RoutingCase
{
    const char* name;
    bool otherBandSoloed, solo, bypass;
    Routing expected;
};

const RoutingCase routingCases[] = {{"Plain", false, false, false, Routing::processed},
                                    {"Soloed", false, true, false, Routing::processed},
                                    {"OtherBandSoloed", true, false, false, Routing::silent},
                                    {"Bypassed", false, false, true, Routing::unchanged},
                                    {"SoloedAndBypassed", false, true, true, Routing::unchanged},
                                    {"BypassedWhileOtherSoloed", true, false, true, Routing::silent}};

template <typename Case> std::string caseName (const Case& c, Kernels which)
{
    return std::string (c.name) + "_" + kernelsName (which);
}
} // namespace DynamicsLanesTesting

class DynamicsLanesTable : public ::testing::TestWithParam<std::tuple<size_t, DynamicsLanesTesting::Kernels>>
{
};

class DynamicsLanesCurve
    : public ::testing::TestWithParam<std::tuple<DynamicsLanesTesting::CurveCase, DynamicsLanesTesting::Kernels>>
{
};

class DynamicsLanesKnee
    : public ::testing::TestWithParam<std::tuple<DynamicsLanesTesting::KneeCase, DynamicsLanesTesting::Kernels>>
{
};

class DynamicsLanesRouting
    : public ::testing::TestWithParam<std::tuple<DynamicsLanesTesting::RoutingCase, DynamicsLanesTesting::Kernels>>
{
};

class DynamicsLanesAudioThread : public ::testing::TestWithParam<DynamicsLanesTesting::Kernels>
{
};

TEST_P (DynamicsLanesTable, SteadyLevelGivesTheHandWorkedGain)
{
    using namespace DynamicsLanesTesting;
    const auto [index, which] = GetParam();
    if (avx2Missing (which))
        GTEST_SKIP() << "this machine or build has no AVX2 loops";
    const auto& c = tableCases[index];

    ShippedDynamics shipped (which);
    auto& s = shipped.settings[(size_t) c.band];
    s.expansion = c.expansion;
    s.depth = c.depth;
    s.thresholdBottom = c.thresholdBottom;
    s.thresholdTop = c.thresholdTop;
    s.gain = c.gain;
    shipped.configure();

    const auto reading = shipped.steady (c.band, c.inputDb);
    EXPECT_NEAR (reading.level, c.levelDb, 1.0e-3) << "detected level";
    EXPECT_NEAR (reading.gainDb[0], c.gainDb, 2.0e-3) << "gain, left";
    EXPECT_NEAR (reading.gainDb[1], c.gainDb, 2.0e-3) << "gain, right";
    EXPECT_NEAR (reading.reported, c.reportedDb, 2.0e-3) << "reported output level";
}

INSTANTIATE_TEST_SUITE_P (HandWorked, DynamicsLanesTable,
                          ::testing::Combine (::testing::Range ((size_t) 0,
                                                                std::size (DynamicsLanesTesting::tableCases)),
                                              DynamicsLanesTesting::bothLoops()),
                          [] (const auto& info)
                          {
                              return DynamicsLanesTesting::caseName (
                                  DynamicsLanesTesting::tableCases[std::get<0> (info.param)], std::get<1> (info.param));
                          });

// Steady levels from -120.5 dBFS upwards in 3 dB steps; each output and both reported
// levels must lie on the documented piecewise-linear curve, the floors and the clamp
// included. The levels end in .5, .1 or .7 dB: none lands on a knee, a floor or -80.
TEST_P (DynamicsLanesCurve, SteadyLevelsFollowTheDocumentedCurve)
{
    using namespace DynamicsLanesTesting;
    const auto [c, which] = GetParam();
    if (avx2Missing (which))
        GTEST_SKIP() << "this machine or build has no AVX2 loops";
    const auto& curve = DocumentedBands::curves[c.band];

    ShippedDynamics shipped (which);
    auto& s = shipped.settings[(size_t) c.band];
    s.thresholdBottom = -48.25f;
    s.thresholdTop = -21.25f;
    s.expansion = c.expansion;
    s.depth = c.depth;
    s.gain = 0.25f; // +6 dB
    shipped.configure();

    const double depth = c.depth, bandGainDb = 6.0;
    const double detectorGainDb =
        depth * (c.expansion ? DocumentedBands::expansionDetectorGainDb : curve.detectorGainDb);
    const double offsetDb = depth * (c.expansion ? DocumentedBands::expansionOutputOffsetDb : curve.outputOffsetDb);
    const double slopeBelow =
        DocumentedBands::slopeFor (c.expansion ? curve.expansionRatioBottom : curve.ratioBottom, depth);
    const double slopeAbove = DocumentedBands::slopeFor (c.expansion ? curve.expansionRatioTop : curve.ratioTop, depth);
    const double detectorFloorDb = 20.0 * std::log10 (1.584e-5);

    for (double inputDb = -120.5; inputDb < 6.0; inputDb += 3.0)
    {
        SCOPED_TRACE ("input " + std::to_string (inputDb) + " dB");
        const auto reading = shipped.steady (c.band, inputDb);

        const double level = inputDb + detectorGainDb <= detectorFloorDb ? -96.0 : inputDb + detectorGainDb;
        const auto point = DocumentedBands::steadyPoint (level, s.thresholdBottom, s.thresholdTop, slopeBelow,
                                                         slopeAbove, offsetDb, bandGainDb);
        // The lanes report the gain from the input, the detector's own gain included.
        const double gainDb = detectorGainDb + point.gainDb;
        const double reportedDb = point.reportedDb;

        EXPECT_NEAR (reading.level, level, 1.0e-3);
        EXPECT_NEAR (reading.gainDb[0], gainDb, 2.0e-3);
        EXPECT_NEAR (reading.gainDb[1], gainDb, 2.0e-3);
        EXPECT_NEAR (reading.reported, reportedDb, 2.0e-3);
    }
}

INSTANTIATE_TEST_SUITE_P (BandsModesDepths, DynamicsLanesCurve,
                          ::testing::Combine (::testing::ValuesIn (DocumentedBands::everyCurve()),
                                              DynamicsLanesTesting::bothLoops()),
                          [] (const auto& info)
                          {
                              const auto& c = std::get<0> (info.param);
                              return std::string (DynamicsLanesTesting::bandNames[c.band]) +
                                     (c.expansion ? "Expansion" : "Normal") + "Depth" +
                                     std::to_string ((int) (c.depth * 100.0f)) + "_" +
                                     kernelsName (std::get<1> (info.param));
                          });

// A level exactly on a threshold belongs to the between-thresholds branch, whose
// reported output leaves out the fixed offset; one step further it is included, and
// the audio gain has no step there.
TEST_P (DynamicsLanesKnee, LevelOnAThresholdCountsAsBetween)
{
    using namespace DynamicsLanesTesting;
    const auto [c, which] = GetParam();
    if (avx2Missing (which))
        GTEST_SKIP() << "this machine or build has no AVX2 loops";

    ShippedDynamics shipped (which);
    auto& s = shipped.settings[0];
    s.thresholdBottom = -70.0f;
    s.thresholdTop = -5.0f;
    s.expansion = c.expansion;
    s.gain = -0.25f; // -6 dB
    shipped.configure();

    constexpr float x = 0.01f;
    const std::vector<float> input (4, x);
    const auto level = shipped.run (0, input).input[0]; // the level the lanes detect for x
    auto& threshold = c.topThreshold ? s.thresholdTop : s.thresholdBottom;

    threshold = level;
    shipped.configure();
    const auto on = shipped.run (0, input);
    const auto output = shipped.output (0, 0, 3);
    EXPECT_EQ (on.input[0], level);
    EXPECT_FLOAT_EQ (on.output[0], level - 6.0f);
    EXPECT_NEAR (output, c.output, 1.0e-5f * c.output);

    threshold = std::nextafter (level, c.topThreshold ? -1000.0f : 1000.0f);
    shipped.configure();
    const auto outside = shipped.run (0, input);
    EXPECT_NEAR (outside.output[0], level + c.offsetDb - 6.0f, 1.0e-4);
    EXPECT_NEAR (shipped.output (0, 0, 3), output, 1.0e-5f * std::abs (output));
}

INSTANTIATE_TEST_SUITE_P (
    Thresholds, DynamicsLanesKnee,
    ::testing::Combine (::testing::ValuesIn (DynamicsLanesTesting::kneeCases), DynamicsLanesTesting::bothLoops()),
    [] (const auto& info)
    { return DynamicsLanesTesting::caseName (std::get<0> (info.param), std::get<1> (info.param)); });

TEST_P (DynamicsLanesRouting, SoloAndBypassDecideWhetherTheBandRuns)
{
    using namespace DynamicsLanesTesting;
    const auto [c, which] = GetParam();
    if (avx2Missing (which))
        GTEST_SKIP() << "this machine or build has no AVX2 loops";

    constexpr int mid = 1;
    ShippedDynamics shipped (which);
    for (auto& s : shipped.settings)
    {
        s.thresholdBottom = -60.0f;
        s.thresholdTop = -30.0f;
        s.gain = 0.5f; // every gain stage differs from unity, so a pass-through is unmistakable
    }
    if (c.otherBandSoloed)
        shipped.solo (0);
    else if (c.solo)
        shipped.solo (mid);
    shipped.settings[mid].bypass = c.bypass;
    shipped.configure();

    const std::vector<float> inputs{0.123456789f, -0.7f, 1.0e-30f, -0.0f, 0.99999994f, 3.0f};
    const auto peaks = shipped.run (mid, inputs);

    for (int n = 0; n < (int) inputs.size(); ++n)
        for (int channel = 0; channel < 2; ++channel)
        {
            expectRouted (c.expected, inputs[(size_t) n], shipped.output (mid, channel, n));
        }

    // A band that does not run reports nothing to the meters.
    const bool runs = c.expected == Routing::processed;
    EXPECT_EQ (std::isfinite (peaks.input[mid]), runs) << peaks.input[mid];
    EXPECT_EQ (std::isfinite (peaks.output[mid]), runs) << peaks.output[mid];
}

INSTANTIATE_TEST_SUITE_P (
    Flags, DynamicsLanesRouting,
    ::testing::Combine (::testing::ValuesIn (DynamicsLanesTesting::routingCases), DynamicsLanesTesting::bothLoops()),
    [] (const auto& info)
    { return DynamicsLanesTesting::caseName (std::get<0> (info.param), std::get<1> (info.param)); });

// What the audio thread calls per block on the shipped path (configure and the lanes),
// in every mode and routing: no allocation, no lock, no system call.
TEST_P (DynamicsLanesAudioThread, ConfigureAndLanesNeitherAllocateNorLock)
{
    using namespace DynamicsLanesTesting;
    const auto which = GetParam();
    if (avx2Missing (which))
        GTEST_SKIP() << "this machine or build has no AVX2 loops";

    ShippedDynamics shipped (which);
    std::vector<float> swell ((size_t) ShippedDynamics::maxFrames);
    for (size_t n = 0; n < swell.size(); ++n)
        swell[n] = (float) (std::sin (0.05 * (double) n) * (0.001 + (double) n / (double) swell.size()));

    ScopedAllocationCounter allocations;
    ScopedLockCounter locks;
    ScopedSystemCallCounter systemCalls;
    int blocks = 0;

    for (const bool expansion : {false, true})
        for (const bool solo : {false, true})
            for (const bool bypass : {false, true})
                for (int band = 0; band < 3; ++band)
                {
                    for (auto& s : shipped.settings)
                    {
                        s.thresholdBottom = -40.0f;
                        s.thresholdTop = -12.0f;
                        s.expansion = expansion;
                        s.solo = s.anySoloActive = false;
                        s.bypass = bypass;
                        s.depth = 0.7f;
                    }
                    if (solo)
                        shipped.solo (band);
                    shipped.configure();
                    shipped.run (band, swell);
                    ++blocks;
                }

    EXPECT_EQ (blocks, 24);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (locks.count(), 0u);
    EXPECT_EQ (systemCalls.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P (BothLoops, DynamicsLanesAudioThread, DynamicsLanesTesting::bothLoops(),
                          [] (const auto& info)
                          { return std::string (DynamicsLanesTesting::kernelsName (info.param)); });
