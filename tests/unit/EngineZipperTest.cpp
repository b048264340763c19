#include <gtest/gtest.h>

#include "ReferenceChain.h"
#include "SampleHash.h"
#include "ZipperMeasure.h"
#include "EngineModes.h"
#include "engine/DovrelEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Dovrel;
using namespace EngineModes;

// Zipper noise: a 110 + 330 Hz tone through the engine while one parameter is swept
// linearly, the host giving one value per block, once in blocks of 512 samples and
// once in blocks of 32. A parameter that steps at block boundaries steps differently
// in the two renders; what differs above 2.5 kHz (the tone has nothing there) is the
// zipper noise. The tone peaks at -12 and at -10 dBFS: the louder one drives the
// distortion stages harder and the band dynamics with them. Set DOVREL_PRINT_ZIPPER
// to see every figure.
namespace EngineZipperTest
{
constexpr double rate = 44100.0;
constexpr int longBlock = 512, shortBlock = 32;
// The sweep starts and ends on a boundary of both block sizes, so that both renders
// are told the same line; a corner inside a long block is something that block's
// host never tells.
constexpr int sweepStart = 9 * longBlock, sweepLength = 43 * longBlock, totalLength = 70 * longBlock;
constexpr float limitDb = -80.0f;

struct SweepCase
{
    const char* name;
    void (*set) (ParameterSnapshot&, float);
    float from, to;
    void (*base) (ParameterSnapshot&) = [] (ParameterSnapshot&) {};
    int channels = 2;
    // More settings for the sweeps (not for the held values, whose figures were
    // recorded on the base alone), so that the swept parameter is heard.
    void (*heard) (ParameterSnapshot&) = [] (ParameterSnapshot&) {};
};

void preStageOn (ParameterSnapshot& p)
{
    p.preDist = 1.0f;
}

void postStageOn (ParameterSnapshot& p)
{
    p.postDist = 1.0f;
}

// The high band's content comes from the pre stage's harmonics: driven hard, they
// reach above the top threshold once the bottom one is out of its way.
void highBandBusy (ParameterSnapshot& p)
{
    p.preDist = 1.0f;
    p.preDrive = 0.8f;
    p.preType = 0.6f;
    p.thresholdBottom[2] = 0.1f;
}

// The first curve is all but straight at the tone's level: the amounts are swept on
// a curve that bends it.
void preStageShaped (ParameterSnapshot& p)
{
    p.preDrive = 0.6f;
    p.preType = 0.6f;
}

void postStageShapedAndDriven (ParameterSnapshot& p)
{
    p.postDrive = 0.6f;
    p.postType = 0.6f;
}

void postStageShaped (ParameterSnapshot& p)
{
    p.postDist = 1.0f;
    p.postType = 0.6f;
}

const SweepCase sweepCases[] = {
    {"thresholdBottomLow", [] (ParameterSnapshot& p, float v) { p.thresholdBottom[0] = v; }, 0.2f, 0.9f},
    {"thresholdTopLow", [] (ParameterSnapshot& p, float v) { p.thresholdTop[0] = v; }, 0.9f, 0.3f},
    {"thresholdBottomMid", [] (ParameterSnapshot& p, float v) { p.thresholdBottom[1] = v; }, 0.2f, 0.9f},
    {"thresholdTopMid", [] (ParameterSnapshot& p, float v) { p.thresholdTop[1] = v; }, 0.9f, 0.3f},
    {"thresholdBottomHigh", [] (ParameterSnapshot& p, float v) { p.thresholdBottom[2] = v; }, 0.2f, 0.9f, postStageOn},
    {"thresholdTopHigh", [] (ParameterSnapshot& p, float v) { p.thresholdTop[2] = v; }, 0.9f, 0.1f, preStageOn, 2,
     highBandBusy},
    {"depth", [] (ParameterSnapshot& p, float v) { p.depth = v; }, 0.2f, 1.0f},
    {"speed", [] (ParameterSnapshot& p, float v) { p.speed = v; }, 0.0f, 1.0f},
    {"preDist", [] (ParameterSnapshot& p, float v) { p.preDist = v; }, 0.0f, 1.0f, [] (ParameterSnapshot&) {}, 2,
     preStageShaped},
    {"preDrive", [] (ParameterSnapshot& p, float v) { p.preDrive = v; }, 0.0f, 0.8f, preStageOn},
    {"preType", [] (ParameterSnapshot& p, float v) { p.preType = v; }, 0.0f, 1.0f, preStageOn},
    {"preGain", [] (ParameterSnapshot& p, float v) { p.preGain = v; }, -0.5f, 0.5f, preStageOn},
    {"postDist", [] (ParameterSnapshot& p, float v) { p.postDist = v; }, 0.0f, 1.0f, [] (ParameterSnapshot&) {}, 2,
     postStageShapedAndDriven},
    {"postDrive", [] (ParameterSnapshot& p, float v) { p.postDrive = v; }, 0.0f, 0.8f, postStageOn, 2, postStageShaped},
    {"postType", [] (ParameterSnapshot& p, float v) { p.postType = v; }, 0.0f, 1.0f, postStageOn},
    {"postGain", [] (ParameterSnapshot& p, float v) { p.postGain = v; }, -0.5f, 0.5f, postStageOn},
    // One channel: the noise of a stereo pair is drawn channel by channel, block by
    // block, so two block sizes would share out the random numbers differently.
    {"noise", [] (ParameterSnapshot& p, float v) { p.noise = v; }, 0.0f, 0.6f, [] (ParameterSnapshot&) {}, 1},
    {"lowBandCutoff", [] (ParameterSnapshot& p, float v) { p.lowBandCutoff = v; }, 0.2f, 0.6f},
    {"highBandCutoff", [] (ParameterSnapshot& p, float v) { p.highBandCutoff = v; }, 0.5f, 0.8f},
    {"in", [] (ParameterSnapshot& p, float v) { p.in = v; }, -0.3f, 0.3f},
    {"out", [] (ParameterSnapshot& p, float v) { p.out = v; }, -0.5f, 0.5f},
    {"mix", [] (ParameterSnapshot& p, float v) { p.mix = v; }, 1.0f, 0.3f},
    {"gainMid", [] (ParameterSnapshot& p, float v) { p.gain[1] = v; }, -0.5f, 0.5f},
};

juce::AudioBuffer<float> tone (int channels, int samples, float peak = ZipperMeasure::minus12dBFS)
{
    return ZipperMeasure::tone (channels, samples, rate, peak);
}

/** The tone's peaks the sweeps run at, with the suffixes of their test names. */
struct ToneLevel
{
    float peak;
    const char* suffix;
};

constexpr ToneLevel toneLevels[] = {{ZipperMeasure::minus12dBFS, ""}, {ZipperMeasure::minus10dBFS, "_Minus10dBFS"}};

float sweepValue (const SweepCase& sweep, int position)
{
    const auto progress = std::clamp ((double) (position - sweepStart) / (double) sweepLength, 0.0, 1.0);
    return (float) (sweep.from + progress * (sweep.to - sweep.from));
}

/** Host values that lie exactly on one line, to the last bit: multiples of 2^-16,
    rising from 0 at the first sample to about 0.55 at the last, with no corner that
    a block of some size could step over. */
float exactLineValue (const SweepCase&, int position)
{
    return (float) position / 65536.0f;
}

juce::AudioBuffer<float> render (const Mode& mode, const SweepCase& sweep, int blockSize, float peak,
                                 float (*valueAt) (const SweepCase&, int) = sweepValue)
{
    ParameterSnapshot p;
    p.oversampleMode = mode.oversampleMode;
    p.linearPhase = mode.linearPhase;
    sweep.base (p);
    sweep.heard (p);
    sweep.set (p, sweep.from);

    DovrelEngine engine;
    engine.setParameters (p);
    engine.prepare (rate, longBlock, sweep.channels);
    engine.setNoiseSeed (17);
    engine.setNonRealtime (true);

    auto buffer = tone (sweep.channels, totalLength, peak);
    for (int position = 0; position < buffer.getNumSamples(); position += blockSize)
    {
        sweep.set (p, valueAt (sweep, position));
        engine.setParameters (p);
        const auto size = std::min (blockSize, buffer.getNumSamples() - position);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), sweep.channels, position, size);
        engine.process (block);
    }
    return buffer;
}

using ZipperMeasure::decibels;

class EngineZipper : public ::testing::TestWithParam<std::tuple<Mode, size_t, size_t>>
{
};

TEST_P (EngineZipper, SweptParameterStaysBelowMinus80dBFS)
{
    const auto [mode, index, level] = GetParam();
    const auto& sweep = sweepCases[index];
    const auto peak = toneLevels[level].peak;

    const auto longBlocks = render (mode, sweep, longBlock, peak);
    const auto shortBlocks = render (mode, sweep, shortBlock, peak);
    const auto zipperDb = ZipperMeasure::zipperPeakDb (longBlocks, shortBlocks, rate);

    if (std::getenv ("DOVREL_PRINT_ZIPPER") != nullptr)
        std::printf ("zipper %-14s %-20s tone %5.1f dBFS %8.1f dBFS   output %6.1f dBFS\n", modeName (mode).c_str(),
                     sweep.name, decibels (peak), zipperDb,
                     decibels (longBlocks.getMagnitude (0, longBlocks.getNumSamples())));

    EXPECT_LT (zipperDb, limitDb) << sweep.name << " from " << sweep.from << " to " << sweep.to << ", tone at "
                                  << decibels (peak) << " dBFS";
}

INSTANTIATE_TEST_SUITE_P (EveryParameterAndMode, EngineZipper,
                          ::testing::Combine (::testing::ValuesIn (modes),
                                              ::testing::Range ((size_t) 0, std::size (sweepCases)),
                                              ::testing::Range ((size_t) 0, std::size (toneLevels))),
                          [] (const auto& info)
                          {
                              return modeName (std::get<0> (info.param)) + "_" +
                                     sweepCases[std::get<1> (info.param)].name +
                                     toneLevels[std::get<2> (info.param)].suffix;
                          });

// The residue the test above finds for the drives (about -83 dBFS at the louder
// tone) comes from the host's values alone: points of the line rounded to floats lie
// off it by up to half a unit in the last place, and the two block sizes are told
// different points; the high band's upward compression lifts that by some 57 dB.
// Told a line whose points are exact, every block size gives the same sound, sample
// for sample, in every mode, for every control of the distortion stages. (Gains are
// not held to this: their glides run on the gain, and the gains of points on a line
// in decibels lie on no line.)
class EngineDistortionSweep : public ::testing::TestWithParam<std::tuple<Mode, const char*>>
{
};

TEST_P (EngineDistortionSweep, SoundsTheSameInAnyBlocksOnAnExactLine)
{
    const auto [mode, name] = GetParam();
    const auto& sweep = *std::find_if (std::begin (sweepCases), std::end (sweepCases),
                                       [name = name] (const SweepCase& c) { return std::strcmp (c.name, name) == 0; });

    const auto reference = render (mode, sweep, longBlock, ZipperMeasure::minus10dBFS, exactLineValue);
    for (const auto blockSize : {shortBlock, 441, 1, 300})
    {
        const auto other = render (mode, sweep, blockSize, ZipperMeasure::minus10dBFS, exactLineValue);
        int differing = 0;
        for (int c = 0; c < reference.getNumChannels(); ++c)
            for (int n = 0; n < reference.getNumSamples(); ++n)
                differing += reference.getSample (c, n) != other.getSample (c, n) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "blocks of " << blockSize << " against " << longBlock;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryMode, EngineDistortionSweep,
                          ::testing::Combine (::testing::ValuesIn (modes),
                                              ::testing::Values ("preDrive", "postDrive", "preDist", "postDist",
                                                                 "preType", "postType")),
                          [] (const auto& info)
                          { return modeName (std::get<0> (info.param)) + "_" + std::get<1> (info.param); });

// Two renders of a parameter that reaches nothing of the sound differ in nothing, so
// the zipper measure above passes it. Each swept parameter must also change the
// output, against a render in which it is held at its starting value, by more than
// ZipperWiringTesting::minimumChangeDb at the peak: far above the zipper limit, far
// below what any of the sweeps does.
namespace ZipperWiringTesting
{
    constexpr double minimumChangeDb = -60.0;

    double peakDifferenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        double peak = 0.0;
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int n = 0; n < a.getNumSamples(); ++n)
                peak = std::max (peak, std::abs ((double) a.getSample (c, n) - (double) b.getSample (c, n)));
        return ZipperMeasure::decibels (peak);
    }
} // namespace ZipperWiringTesting

class EngineZipperWiring : public ::testing::TestWithParam<std::tuple<Mode, size_t>>
{
};

TEST_P (EngineZipperWiring, SweptParameterChangesTheSound)
{
    const auto [mode, index] = GetParam();
    const auto& sweep = sweepCases[index];
    auto held = sweep;
    held.to = sweep.from;

    const auto swept = render (mode, sweep, longBlock, ZipperMeasure::minus12dBFS);
    const auto still = render (mode, held, longBlock, ZipperMeasure::minus12dBFS);
    const auto changeDb = ZipperWiringTesting::peakDifferenceDb (swept, still);

    if (std::getenv ("DOVREL_PRINT_ZIPPER") != nullptr)
        std::printf ("change %-14s %-20s %8.1f dBFS\n", modeName (mode).c_str(), sweep.name, changeDb);

    EXPECT_GT (changeDb, ZipperWiringTesting::minimumChangeDb)
        << sweep.name << " swept from " << sweep.from << " to " << sweep.to << " hardly changes the sound";
}

INSTANTIATE_TEST_SUITE_P (
    EveryParameterAndMode, EngineZipperWiring,
    ::testing::Combine (::testing::ValuesIn (modes), ::testing::Range ((size_t) 0, std::size (sweepCases))),
    [] (const auto& info)
    { return modeName (std::get<0> (info.param)) + "_" + sweepCases[std::get<1> (info.param)].name; });

// A parameter held still gives, bit for bit, what the engine gave before parameters
// glided. The figures were recorded with that engine (commit f6008f1) on x86-64;
// another processor or another build of the maths and FFT libraries may round
// differently: DOVREL_RECORD_TODAYS_OUTPUT=1 prints this engine's figures in the
// tables' layout, to compare with a recording made there by the old engine.
/** The tone swelling and fading, with a little of the high band and of noise, so
    that every band passes both thresholds. */
juce::AudioBuffer<float> swellingTone (int channels, int samples)
{
    auto buffer = tone (channels, samples);
    juce::Random random (5);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < samples; ++n)
        {
            const auto t = (double) n / rate;
            constexpr auto twoPi = 2.0 * juce::MathConstants<double>::pi;
            const auto swell = (float) (0.05 + std::pow (std::sin (twoPi * 3.0 * t), 2.0));
            const auto high = 0.05f * (float) std::sin (twoPi * (3300.0 + 100.0 * c) * t);
            buffer.setSample (c, n, swell * (buffer.getSample (c, n) + high) + 0.002f * (random.nextFloat() - 0.5f));
        }
    return buffer;
}

std::uint64_t heldHash (const Mode& mode, const ParameterSnapshot& parameters, int channels, Path path)
{
    auto p = parameters;
    p.oversampleMode = mode.oversampleMode;
    p.linearPhase = mode.linearPhase;

    DovrelEngine engine;
    engine.setParameters (p);
    engine.prepare (rate, longBlock, channels);
    engine.setNoiseSeed (23);
    engine.setReferencePath (path == Path::scalar ? &ReferenceChain::process : nullptr);
    engine.setKernels (path == Path::avx2 ? LaneKernels::avx2() : LaneKernels::baseline());

    auto buffer = swellingTone (channels, 24 * longBlock);
    const int sizes[] = {512, 37, 300, 128, 511, 1};
    for (int position = 0, index = 0; position < buffer.getNumSamples(); ++index)
    {
        const auto size = std::min (sizes[index % 6], buffer.getNumSamples() - position);
        engine.setParameters (p);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, position, size);
        engine.process (block);
        position += size;
    }
    return hashOfSamples (buffer);
}

bool recording()
{
    return std::getenv ("DOVREL_RECORD_TODAYS_OUTPUT") != nullptr;
}

// The recorded outputs are those of the project's own build (GCC, optimised): another
// compiler or the sanitizer builds' flags round differently, bit for bit.
bool builtAsRecorded()
{
#if defined(__clang__) || !defined(__OPTIMIZE__)
    return false;
#else
    return true;
#endif
}

// clang-format off
// Per mode (as in modes) and case of sweepCases, the parameter held at the end of its
// sweep; the baseline loops.
constexpr std::uint64_t todaysHeldOutput[std::size (modes)][std::size (sweepCases)] = {
#include "EngineTodaysHeldOutput.inc"
};

// Per path, mode and setting (defaults, every stage busy): the per-sample reference
// model (ReferenceChain), the baseline loops and the AVX2 loops.
constexpr std::uint64_t todaysPathOutput[3][std::size (modes)][2] = {
#include "EngineTodaysPathOutput.inc"
};
// clang-format on

class EngineHeld : public ::testing::TestWithParam<std::tuple<size_t, size_t>>
{
};

class EnginePaths : public ::testing::TestWithParam<std::tuple<Path, size_t>>
{
};

TEST_P (EngineHeld, ParameterHeldStillGivesTodaysOutput)
{
    if (!builtAsRecorded() && !recording())
        GTEST_SKIP() << "the recorded outputs are those of the optimised GCC build";
    const auto [modeIndex, index] = GetParam();
    const auto& sweep = sweepCases[index];

    ParameterSnapshot p;
    sweep.base (p);
    sweep.set (p, sweep.to);
    const auto hash = heldHash (modes[modeIndex], p, sweep.channels, Path::baseline);

    if (recording())
        std::printf ("held %zu %zu 0x%016llxull\n", modeIndex, index, (unsigned long long) hash);
    else
        EXPECT_EQ (hash, todaysHeldOutput[modeIndex][index]) << sweep.name << " held at " << sweep.to;
}

INSTANTIATE_TEST_SUITE_P (EveryParameterAndMode, EngineHeld,
                          ::testing::Combine (::testing::Range ((size_t) 0, std::size (modes)),
                                              ::testing::Range ((size_t) 0, std::size (sweepCases))),
                          [] (const auto& info) {
                              return modeName (modes[std::get<0> (info.param)]) + "_" +
                                     sweepCases[std::get<1> (info.param)].name;
                          });

TEST_P (EnginePaths, GiveTodaysOutput)
{
    if (!builtAsRecorded() && !recording())
        GTEST_SKIP() << "the recorded outputs are those of the optimised GCC build";
    const auto [path, modeIndex] = GetParam();
    if (path == Path::avx2 && LaneKernels::avx2().split == nullptr)
        GTEST_SKIP() << "this machine or build has no AVX2 loops";

    const ParameterSnapshot settings[] = {ParameterSnapshot{}, EngineModes::busySettings()};
    for (size_t s = 0; s < 2; ++s)
    {
        const auto hash = heldHash (modes[modeIndex], settings[s], 2, path);
        if (recording())
            std::printf ("path %d %zu %zu 0x%016llxull\n", (int) path, modeIndex, s, (unsigned long long) hash);
        else
            EXPECT_EQ (hash, todaysPathOutput[(size_t) path][modeIndex][s]) << (s == 0 ? "defaults" : "busy");
    }
}

INSTANTIATE_TEST_SUITE_P (EveryPathAndMode, EnginePaths,
                          ::testing::Combine (::testing::Values (Path::scalar, Path::baseline, Path::avx2),
                                              ::testing::Range ((size_t) 0, std::size (modes))),
                          [] (const auto& info)
                          {
                              const auto path = std::get<0> (info.param);
                              return std::string (path == Path::scalar     ? "Scalar_"
                                                  : path == Path::baseline ? "Baseline_"
                                                                           : "Avx2_") +
                                     modeName (modes[std::get<1> (info.param)]);
                          });
} // namespace EngineZipperTest
