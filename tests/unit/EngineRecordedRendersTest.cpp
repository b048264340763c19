#include <gtest/gtest.h>

#include "EngineModes.h"
#include "engine/DovrelEngine.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace Dovrel;
using namespace EngineModes;

// Faster builds of the same engine may sum in another order, so their output may
// differ from a recorded one in its last bits, never by more: per mode and setting,
// the engine's output against renders recorded by release 1.1.1 (before the engine
// was made faster), within -120 dB error to signal and 1e-5 at any sample.
// DOVREL_RECORD_RENDERS=<folder> writes this build's renders there instead.
namespace EngineRecordedRendersTest
{
constexpr double rate = 44100.0;
constexpr int channels = 2, length = 12000;
constexpr double errorToSignalLimitDb = -120.0;
constexpr float largestDifference = 1.0e-5f;

struct Setting
{
    const char* name;
    void (*apply) (ParameterSnapshot&);
};

const Setting settings[] = {
    {"Defaults", [] (ParameterSnapshot&) {}},
    {"Busy", [] (ParameterSnapshot& p) { p = busySettings(); }},
    // Two bands, expanding, with the softer slope.
    {"TwoBandsExpanding",
     [] (ParameterSnapshot& p)
     {
         p.numBands = 2;
         p.expansion = {true, true, false};
         p.softerMultibandSlope = true;
         p.depth = 0.6f;
         p.gain = {-0.2f, 0.25f, 0.0f};
     }},
};

/** A swelling two-tone chord with a high partial and a little noise, so that every
    band crosses both thresholds within the render. */
juce::AudioBuffer<float> signal()
{
    juce::AudioBuffer<float> buffer (channels, length);
    juce::Random random (11);
    constexpr auto twoPi = 2.0 * juce::MathConstants<double>::pi;
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < length; ++n)
        {
            const auto t = (double) n / rate;
            const auto swell = 0.03 + std::pow (std::sin (twoPi * 4.0 * t), 2.0);
            const auto chord = 0.25 * std::sin (twoPi * 110.0 * t) + 0.2 * std::sin (twoPi * (330.0 + 2.0 * c) * t) +
                               0.08 * std::sin (twoPi * (5100.0 + 50.0 * c) * t);
            buffer.setSample (c, n, (float) (swell * chord) + 0.003f * (random.nextFloat() - 0.5f));
        }
    return buffer;
}

juce::AudioBuffer<float> render (const Mode& mode, const Setting& setting)
{
    ParameterSnapshot p;
    setting.apply (p);
    p.oversampleMode = mode.oversampleMode;
    p.linearPhase = mode.linearPhase;

    DovrelEngine engine;
    engine.setParameters (p);
    engine.prepare (rate, 512, channels);
    engine.setNoiseSeed (31);

    auto buffer = signal();
    const int sizes[] = {512, 37, 300, 128, 511, 1, 64};
    for (int position = 0, index = 0; position < length; ++index)
    {
        const auto size = std::min (sizes[index % 7], length - position);
        engine.setParameters (p);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, position, size);
        engine.process (block);
        position += size;
    }
    return buffer;
}

juce::File recordedFile (const juce::File& folder, const Mode& mode, const Setting& setting)
{
    return folder.getChildFile (modeName (mode) + "-" + setting.name + ".f32");
}

juce::File fixturesFolder()
{
    return juce::File (__FILE__).getParentDirectory().getSiblingFile ("fixtures").getChildFile ("renders");
}

/** Channel after channel, little-endian 32-bit floats, as the recordings are stored. */
juce::MemoryBlock bytesOf (const juce::AudioBuffer<float>& buffer)
{
    juce::MemoryOutputStream out;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            out.writeFloat (buffer.getSample (c, n));
    return out.getMemoryBlock();
}

bool readRecording (const juce::File& file, juce::AudioBuffer<float>& into)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData (data) || data.getSize() != (size_t) (channels * length) * sizeof (float))
        return false;
    juce::MemoryInputStream in (data, false);
    into.setSize (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < length; ++n)
            into.setSample (c, n, in.readFloat());
    return true;
}

// The recordings are those of the project's own build (GCC, optimised). A build with
// other flags (the sanitizers', another compiler) contracts and orders its arithmetic
// otherwise from the first sample, and the driven settings carry that further than
// any change of the engine's own may.
bool builtAsRecorded()
{
#if defined(__clang__) || !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
}

class EngineRecordedRenders : public ::testing::TestWithParam<std::tuple<size_t, size_t>>
{
};

TEST_P (EngineRecordedRenders, DifferOnlyByRounding)
{
    const auto& mode = modes[std::get<0> (GetParam())];
    const auto& setting = settings[std::get<1> (GetParam())];
    const auto output = render (mode, setting);

    if (const auto* folder = std::getenv ("DOVREL_RECORD_RENDERS"))
    {
        const auto file = recordedFile (juce::File (folder), mode, setting);
        file.getParentDirectory().createDirectory();
        const auto bytes = bytesOf (output);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        GTEST_SKIP() << "recorded to " << file.getFullPathName();
    }

    if (!builtAsRecorded())
        GTEST_SKIP() << "the recordings are those of the optimised GCC build";

    juce::AudioBuffer<float> recorded;
    ASSERT_TRUE (readRecording (recordedFile (fixturesFolder(), mode, setting), recorded))
        << "no recording of " << modeName (mode) << " " << setting.name << " in " << fixturesFolder().getFullPathName();

    double signalEnergy = 0.0, errorEnergy = 0.0;
    float largest = 0.0f;
    int largestAt = 0;
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < length; ++n)
        {
            const auto want = recorded.getSample (c, n), got = output.getSample (c, n);
            const auto difference = std::abs (got - want);
            signalEnergy += (double) want * want;
            errorEnergy += (double) difference * difference;
            // NaN fails as the largest difference too.
            if (!(difference <= largest))
            {
                largest = difference;
                largestAt = n;
            }
        }

    ASSERT_GT (signalEnergy, 0.0);
    const auto errorToSignalDb = 10.0 * std::log10 (std::max (errorEnergy, 1.0e-300) / signalEnergy);
    EXPECT_LE (errorToSignalDb, errorToSignalLimitDb);
    EXPECT_LE (largest, largestDifference) << "at sample " << largestAt;
}

INSTANTIATE_TEST_SUITE_P (EveryModeAndSetting, EngineRecordedRenders,
                          ::testing::Combine (::testing::Range ((size_t) 0, std::size (modes)),
                                              ::testing::Range ((size_t) 0, std::size (settings))),
                          [] (const auto& info) {
                              return modeName (modes[std::get<0> (info.param)]) + "_" +
                                     settings[std::get<1> (info.param)].name;
                          });
} // namespace EngineRecordedRendersTest
