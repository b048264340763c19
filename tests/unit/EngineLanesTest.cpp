#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "ReferenceChain.h"
#include "EngineModes.h"
#include "engine/DovrelEngine.h"

#include <cmath>
#include <functional>
#include <string>

using namespace Dovrel;
using namespace EngineModes;

// The engine's SIMD path (the channel pair and the three bands as lanes, block by
// block) against the per-sample reference model of tests/support (ReferenceChain:
// every sample through the reference split and dynamics), in every mode and the
// settings that change what the lanes do.
namespace EngineLanesTest
{
struct SettingsCase
{
    const char* name;
    std::function<void (ParameterSnapshot&)> apply;
    int channels = 2;
    /** Changes the parameters before block number n, for settings that glide. */
    std::function<void (ParameterSnapshot&, int)> move = {};
};

/** All bands bypassed in the third and fourth of every four blocks. */
void bypassEveryOtherPair (ParameterSnapshot& p, int n)
{
    const auto off = (n / 2) % 2 == 1;
    p.bypass = {off, off, off};
}

const SettingsCase settingsCases[] = {
    {"defaults", [] (ParameterSnapshot&) {}},
    {"mono", [] (ParameterSnapshot&) {}, 1},
    {"two bands", [] (ParameterSnapshot& p) { p.numBands = 2; }},
    {"one band", [] (ParameterSnapshot& p) { p.numBands = 1; }},
    {"12 dB/oct", [] (ParameterSnapshot& p) { p.softerMultibandSlope = true; }},
    {"12 dB/oct, two bands",
     [] (ParameterSnapshot& p)
     {
         p.softerMultibandSlope = true;
         p.numBands = 2;
     }},
    {"expansion everywhere",
     [] (ParameterSnapshot& p) {
         p.expansion = {true, true, true};
     }},
    {"expansion mid, thresholds apart",
     [] (ParameterSnapshot& p)
     {
         p.expansion[1] = true;
         p.thresholdBottom = {0.2f, 0.3f, 0.1f};
         p.thresholdTop = {0.9f, 0.7f, 0.95f};
     }},
    {"solo mid", [] (ParameterSnapshot& p) { p.solo[1] = true; }},
    {"bypass low and high",
     [] (ParameterSnapshot& p) {
         p.bypass = {true, false, true};
     }},
    {"all bands bypassed",
     [] (ParameterSnapshot& p) {
         p.bypass = {true, true, true};
     }},
    {"half mix, gains",
     [] (ParameterSnapshot& p)
     {
         p.mix = 0.5f;
         p.in = 0.4f;
         p.out = -0.2f;
         p.gain = {0.5f, -0.3f, 0.8f};
     }},
    {"distortion both stages",
     [] (ParameterSnapshot& p)
     {
         p.preDist = 0.6f;
         p.preDrive = 0.5f;
         p.preType = 0.4f;
         p.postDist = 0.8f;
         p.postType = 0.9f;
         p.postGain = -0.3f;
     }},
    {"depth and speed low",
     [] (ParameterSnapshot& p)
     {
         p.depth = 0.35f;
         p.speed = 0.0f;
     }},
    {"noise", [] (ParameterSnapshot& p) { p.noise = 0.8f; }},
    {"bypass all", [] (ParameterSnapshot& p) { p.bypassAll = true; }},
    // The band split stops and starts again one sample into the block that bypasses
    // all bands or brings one back, in blocks of every size (one sample among them).
    {"all bands bypassed on and off", [] (ParameterSnapshot&) {}, 2, bypassEveryOtherPair},
    {"all bands bypassed on and off, mono", [] (ParameterSnapshot&) {}, 1, bypassEveryOtherPair},
    {"all bands bypassed on and off, three channels", [] (ParameterSnapshot&) {}, 3, bypassEveryOtherPair},
    // While they glide, the gain computers ramp inside the lanes and per sample in the
    // per-sample path, and the crossovers and stages follow in both.
    {"thresholds, depth and speed gliding", [] (ParameterSnapshot&) {}, 2,
     [] (ParameterSnapshot& p, int n)
     {
         const auto t = (float) (n % 40) / 40.0f;
         p.thresholdBottom = {0.2f + 0.5f * t, 0.6f - 0.3f * t, 0.3f + 0.2f * t};
         p.thresholdTop = {0.9f - 0.3f * t, 0.8f, 0.95f - 0.4f * t};
         p.depth = 0.3f + 0.7f * t;
         p.speed = 1.0f - t;
     }},
    {"crossovers gliding", [] (ParameterSnapshot&) {}, 2,
     [] (ParameterSnapshot& p, int n)
     {
         const auto t = (float) (n % 30) / 30.0f;
         p.lowBandCutoff = 0.15f + 0.3f * t;
         p.highBandCutoff = 0.8f - 0.2f * t;
     }},
    {"stages and noise gliding", [] (ParameterSnapshot&) {}, 2,
     [] (ParameterSnapshot& p, int n)
     {
         const auto t = (float) (n % 25) / 25.0f;
         p.preDist = t;
         p.preDrive = 0.8f * t;
         p.preType = 1.0f - t;
         p.postDist = 0.5f + 0.5f * t;
         p.postType = t;
         p.noise = 0.5f * t;
     }},
};

/** Drums, bass and a chord, with quiet stretches so that every band passes both
    thresholds and the floor. */
juce::AudioBuffer<float> material (int channels, int samples, double rate)
{
    juce::Random random (7);
    return makeSignal (channels, samples,
                       [&] (int c, int n)
                       {
                           constexpr auto twoPi = 2.0 * juce::MathConstants<double>::pi;
                           const auto t = (double) n / rate;
                           const auto beat = std::fmod (t, 0.25);
                           const auto kick = std::exp (-beat * 30.0) *
                                             std::sin (twoPi * 55.0 * beat * (1.0 + 2.0 * std::exp (-beat * 40.0)));
                           const auto bass = 0.3 * std::sin (twoPi * (82.4 + c) * t);
                           const auto chord = 0.1 * (std::sin (twoPi * 440.0 * t) + std::sin (twoPi * 554.4 * t) +
                                                     std::sin (twoPi * 3300.0 * t));
                           const auto swell = t < 0.1 ? 0.001 : 0.2 + 0.8 * std::abs (std::sin (twoPi * 1.3 * t));
                           return (float) (swell * (0.6 * kick + bass + chord)) + 0.02f * (random.nextFloat() - 0.5f);
                       });
}

juce::AudioBuffer<float> render (const ParameterSnapshot& p, int channels, Path path, EngineLevels& levelsOut,
                                 std::array<float, 6>& bandLevels,
                                 const std::function<void (ParameterSnapshot&, int)>& move = {})
{
    constexpr double rate = 44100.0;
    DovrelEngine engine;
    engine.setParameters (p);
    engine.prepare (rate, 512, channels);
    engine.setNoiseSeed (5);
    // Offline, so that crossover designs come at the same blocks in both renders.
    engine.setNonRealtime (true);
    engine.setReferencePath (path == Path::scalar ? &ReferenceChain::process : nullptr);
    engine.setKernels (path == Path::avx2 ? LaneKernels::avx2() : LaneKernels::baseline());

    auto buffer = material (channels, 11025, rate);

    // Blocks of uneven sizes, among them one longer than announced.
    const int sizes[] = {512, 1, 37, 300, 1100, 64, 511};
    int position = 0, index = 0;
    while (position < buffer.getNumSamples())
    {
        if (move)
        {
            auto moved = p;
            move (moved, index);
            engine.setParameters (moved);
        }
        const auto size = std::min (sizes[index++ % 7], buffer.getNumSamples() - position);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, position, size);
        engine.process (block);
        position += size;
    }

    auto& levels = engine.getLevels();
    EngineLevels::Band* bands[] = {&levels.low, &levels.mid, &levels.high};
    for (size_t b = 0; b < 3; ++b)
    {
        bandLevels[2 * b] = bands[b]->inputLevel.load();
        bandLevels[2 * b + 1] = bands[b]->outputLevel.load();
    }
    levelsOut.preLevelPositive.store (levels.preLevelPositive.load());
    levelsOut.postLevelNegative.store (levels.postLevelNegative.load());
    return buffer;
}

class EngineLanes : public ::testing::TestWithParam<std::tuple<Mode, size_t, Path>>
{
};

TEST_P (EngineLanes, MatchTheScalarPathSampleBySample)
{
    const auto [mode, caseIndex, path] = GetParam();
    const auto& settings = settingsCases[caseIndex];
    if (path == Path::avx2 && LaneKernels::avx2().split == nullptr)
        GTEST_SKIP() << "this machine or build has no AVX2 loops";

    ParameterSnapshot p;
    p.oversampleMode = mode.oversampleMode;
    p.linearPhase = mode.linearPhase;
    settings.apply (p);

    EngineLevels scalarLevels, laneLevels;
    std::array<float, 6> scalarBands{}, laneBands{};
    const auto reference = render (p, settings.channels, Path::scalar, scalarLevels, scalarBands, settings.move);
    const auto lanes = render (p, settings.channels, path, laneLevels, laneBands, settings.move);

    for (int c = 0; c < settings.channels; ++c)
    {
        double signal = 0.0, error = 0.0, worst = 0.0;
        for (int n = 0; n < reference.getNumSamples(); ++n)
        {
            const double expected = reference.getSample (c, n), got = lanes.getSample (c, n);
            ASSERT_TRUE (std::isfinite (got)) << settings.name << ", sample " << n;
            signal += expected * expected;
            error += (got - expected) * (got - expected);
            worst = std::max (worst, std::abs (got - expected));
        }
        ASSERT_GT (signal, 0.0) << settings.name;
        const auto errorToSignalDb = 10.0 * std::log10 (std::max (error, 1.0e-30) / signal);
        EXPECT_LT (errorToSignalDb, -100.0) << settings.name << ", channel " << c;
        EXPECT_LT (worst, 1.0e-4) << settings.name << ", channel " << c;
    }

    // The meters see the same levels: the highest of the run in each band.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR (laneBands[i], scalarBands[i], 1.0e-3) << settings.name << ", level " << i;
    EXPECT_EQ (laneLevels.preLevelPositive.load(), scalarLevels.preLevelPositive.load()) << settings.name;
    EXPECT_NEAR (laneLevels.postLevelNegative.load(), scalarLevels.postLevelNegative.load(), 1.0e-5) << settings.name;
}

INSTANTIATE_TEST_SUITE_P (EveryModeAndSetting, EngineLanes,
                          ::testing::Combine (::testing::ValuesIn (modes),
                                              ::testing::Range ((size_t) 0, std::size (settingsCases)),
                                              ::testing::Values (Path::baseline, Path::avx2)),
                          [] (const auto& info)
                          {
                              const auto mode = std::get<0> (info.param);
                              std::string name =
                                  std::string (std::get<2> (info.param) == Path::avx2 ? "Avx2_" : "Baseline_") +
                                  (mode.linearPhase ? "LinearPhase" : "Iir") +
                                  std::to_string (mode.oversampleMode == 0   ? 1
                                                  : mode.oversampleMode == 1 ? 2
                                                                             : 8) +
                                  "x_";
                              for (const char* c = settingsCases[std::get<1> (info.param)].name; *c != 0; ++c)
                                  if (std::isalnum ((unsigned char) *c))
                                      name += *c;
                              return name;
                          });
} // namespace EngineLanesTest

namespace EngineLanesTest
{
// The stage swings' detectors step from sample to sample; however the lanes take
// their steps, a block in which a burst dies away (its second half never rises above
// the detectors' envelopes) leaves the scalar path's swings.
TEST (EngineLanes, SwingsAfterABurstDyingInTheBlockAreTheScalarPaths)
{
    for (const auto oversampleMode : {0, 2})
    {
        std::array<std::array<float, 4>, 2> swings{};
        for (const auto path : {Path::scalar, Path::baseline})
        {
            ParameterSnapshot p;
            p.oversampleMode = oversampleMode;
            DovrelEngine engine;
            engine.setParameters (p);
            engine.prepare (44100.0, 4096, 2);
            engine.setReferencePath (path == Path::scalar ? &ReferenceChain::process : nullptr);

            auto block =
                makeSignal (2, 4096, [] (int, int n) { return n < 300 ? 0.8f * (float) std::sin (0.07 * n) : 0.0f; });
            engine.process (block);

            const auto& levels = engine.getLevels();
            swings[path == Path::scalar ? 0 : 1] = {levels.preLevelNegative.load(), levels.preLevelPositive.load(),
                                                    levels.postLevelNegative.load(), levels.postLevelPositive.load()};
        }
        // The post stage's input, the bands' sum, differs between the paths by rounding.
        EXPECT_EQ (swings[1][0], swings[0][0]) << "oversampling mode " << oversampleMode;
        EXPECT_EQ (swings[1][1], swings[0][1]) << "oversampling mode " << oversampleMode;
        EXPECT_NEAR (swings[1][2], swings[0][2], 1.0e-5f) << "oversampling mode " << oversampleMode;
        EXPECT_NEAR (swings[1][3], swings[0][3], 1.0e-5f) << "oversampling mode " << oversampleMode;
        EXPECT_GT (swings[0][1], 0.1f) << "the burst still shows";
    }
}
} // namespace EngineLanesTest
