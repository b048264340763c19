/*
 * Checks that rendering a WAV file with the command-line renderer and running the same audio
 * through the hosted VST3 give the same samples, for each entry of settingsCases. The test writes
 * material() to a temporary WAV and runs the renderer as a child process, passing each Setting's
 * id with its plain value, then reads the renderer's output back. It then loads the plug-in, sets
 * each hosted parameter by name to its normalised value, and streams the input, followed by
 * latency samples of zeros, through it. The hosted output's first latency samples are skipped
 * before the two are compared.
 */
#include "PluginHostFixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// dovrel-render and the built VST3 in a host are the same engine: the same input with
// the same settings comes out of both the same, to -120 dB, once the host's output is
// moved back by the latency the plug-in reports (the renderer compensates its own).
namespace RendererVersusVst3Testing
{
// Both sides run at this rate and block size, and writeWav also writes the rate into the header,
// so the renderer reads the material at 44100 Hz.
constexpr double rate = 44100.0;
constexpr int blockSize = 512;

/** A 32-bit float WAV file, written and read here: the host program has no audio
    file formats of its own. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    juce::MemoryOutputStream out;
    const auto channels = (std::uint16_t) buffer.getNumChannels();
    // For the 2 s stereo material this is 88200 frames × 2 channels × 4 bytes = 705600 bytes, and
    // the RIFF size written below is 36 + 705600, the header bytes that follow the size field.
    const auto dataBytes = (std::uint32_t) (buffer.getNumSamples() * channels * 4);
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (3); // IEEE float
    out.writeShort ((short) channels);
    // Byte rate and block align follow from the same numbers: 44100 × 2 × 4 = 352800 bytes per
    // second, and 8 bytes per frame.
    out.writeInt ((int) rate);
    out.writeInt ((int) rate * channels * 4);
    out.writeShort ((short) (channels * 4));
    out.writeShort (32);
    out.write ("data", 4);
    out.writeInt ((int) dataBytes);
    // Samples are written interleaved, frame by frame, as the data chunk holds them.
    for (int n = 0; n < buffer.getNumSamples(); ++n)
        for (int c = 0; c < channels; ++c)
            out.writeFloat (buffer.getSample (c, n));
    return file.replaceWithData (out.getData(), out.getDataSize());
}

/** The samples of a 32-bit float WAV file (plain or extensible), or an empty buffer. */
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // Anything under 12 bytes cannot hold the RIFF header, which the chunk walk below starts
    // after.
    if (!file.loadFileAsData (bytes) || bytes.getSize() < 12)
        return {};
    const auto* data = static_cast<const char*> (bytes.getData());
    int channels = 0, bits = 0;
    // Walks the chunks one by one; each starts with a 4-byte tag and a 4-byte size, so a chunk
    // header can only be read while 8 bytes remain.
    for (size_t at = 12; at + 8 <= bytes.getSize();)
    {
        std::uint32_t size;
        std::memcpy (&size, data + at + 4, 4);
        if (std::memcmp (data + at, "fmt ", 4) == 0)
        {
            // Channel count and bits per sample sit 2 and 14 bytes into the fmt payload and are
            // read little-endian. The format tag is not checked, so extensible files pass on their
            // bit depth alone.
            channels = (int) (std::uint8_t) data[at + 10] | ((int) (std::uint8_t) data[at + 11] << 8);
            bits = (int) (std::uint8_t) data[at + 22] | ((int) (std::uint8_t) data[at + 23] << 8);
        }
        else if (std::memcmp (data + at, "data", 4) == 0 && channels > 0 && bits == 32)
        {
            // A data chunk that comes before any fmt chunk, or holds other than 32 bits, is
            // skipped. The frame count is capped by the bytes actually present, so a size field
            // larger than the file reads only what is there.
            const auto frames = (int) (std::min ((size_t) size, bytes.getSize() - at - 8) / (size_t) (4 * channels));
            juce::AudioBuffer<float> buffer (channels, frames);
            for (int n = 0; n < frames; ++n)
                for (int c = 0; c < channels; ++c)
                {
                    float sample;
                    std::memcpy (&sample, data + at + 8 + 4 * (size_t) (n * channels + c), 4);
                    buffer.setSample (c, n, sample);
                }
            return buffer;
        }
        // Chunks are padded to an even length, so an odd size moves one byte further.
        at += 8 + size + (size & 1u);
    }
    // No usable data chunk was found; the caller's channel and length checks reject the empty
    // buffer.
    return {};
}

/** Drums, bass and chords swelling in and out, stereo, 2 s. */
juce::AudioBuffer<float> material()
{
    // Peaks stay within 1.0, because the three parts add up to at most 0.6 + 0.3 + 0.1 and the
    // swell is at most 1.
    juce::AudioBuffer<float> buffer (2, (int) (2.0 * rate));
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            constexpr auto twoPi = 2.0 * juce::MathConstants<double>::pi;
            const auto t = (double) n / rate;
            // beat restarts every 0.25 s, so the 55 Hz drum hit decays under exp (-30 × beat) four
            // times a second.
            const auto beat = std::fmod (t, 0.25);
            const auto swell = 0.1 + 0.9 * std::abs (std::sin (twoPi * 0.9 * t));
            // The bass is 2 Hz higher on the right channel, so swapped channels would show up as a
            // difference.
            buffer.setSample (c, n,
                              (float) (swell * (0.6 * std::exp (-beat * 30.0) * std::sin (twoPi * 55.0 * beat) +
                                                0.3 * std::sin (twoPi * (82.4 + 2.0 * c) * t) +
                                                0.1 * std::sin (twoPi * 2200.0 * t))));
        }
    return buffer;
}

// Holds one parameter in both forms: the renderer takes the plain value and the hosted parameter
// the normalised one. The test gives both rather than converting, so each pair must describe the
// same setting in the plug-in's ranges.
struct Setting
{
    const char* id;   // for dovrel-render --param (a plain value)
    const char* name; // the hosted parameter
    float plain, normalised;
};

struct Settings
{
    const char* name;
    std::vector<Setting> values;
};

// Defaults passes no --param and sets nothing in the host, so the two are compared at their
// initial values. Each case's name becomes the suffix of its test name.
const Settings settingsCases[] = {
    {"Defaults", {}},
    {"Busy2xLinearPhase",
     {{"oversampleMode", "Oversample Mode", 1.0f, 0.5f},
      {"linearPhase", "Linear Phase", 1.0f, 1.0f},
      {"depth", "Depth", 0.6f, 0.6f},
      {"speed", "Speed", 0.3f, 0.3f},
      {"mix", "Mix", 0.8f, 0.8f},
      {"preDist", "Pre Distortion Amount", 0.5f, 0.5f},
      {"postDist", "Post Distortion Amount", 0.4f, 0.4f},
      {"out", "Out", 0.25f, 0.625f},
      {"expansionHigh", "Expansion High", 1.0f, 1.0f}}},
    {"Iir8xTwoBands",
     {{"oversampleMode", "Oversample Mode", 2.0f, 1.0f},
      {"numBands", "Num Bands", 2.0f, 0.5f},
      {"softerMultibandSlope", "Softer Multiband Slope", 1.0f, 1.0f},
      {"in", "In", 0.125f, 0.5625f}}},
};
} // namespace RendererVersusVst3Testing

class RendererVersusVst3 : public ::testing::TestWithParam<RendererVersusVst3Testing::Settings>
{
};

TEST_P (RendererVersusVst3, SameInputAndSettingsGiveTheSameOutput)
{
    using namespace RendererVersusVst3Testing;
    const auto& settings = GetParam();
    const auto input = material();

    // The renderer, on files.
    const auto folder = juce::File::createTempFile ("dovrel-renderer-vst3");
    // createTempFile only picks a fresh path; making it a directory keeps each run's in.wav and
    // out.wav apart.
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (writeWav (folder.getChildFile ("in.wav"), input));
    juce::StringArray command;
    // --compensate-latency makes the renderer drop its own delay, so out.wav lines up with in.wav
    // and has the same length, which the checks below require.
    for (const auto* argument : {DOVREL_RENDER_BINARY, "--quiet", "--compensate-latency", "--bits", "32"})
        command.add (argument);
    command.add ("--block-size");
    command.add (juce::String (blockSize));
    for (const auto& value : settings.values)
    {
        command.add ("--param");
        command.add (juce::String (value.id) + "=" + juce::String (value.plain));
    }
    command.add (folder.getChildFile ("in.wav").getFullPathName());
    command.add (folder.getChildFile ("out.wav").getFullPathName());
    juce::ChildProcess renderer;
    ASSERT_TRUE (renderer.start (command));
    // Reading all of the output waits for the renderer to finish, so the exit code and out.wav are
    // final; the log goes into the failure message.
    const auto log = renderer.readAllProcessOutput();
    ASSERT_EQ (renderer.getExitCode(), 0u) << log;
    const auto rendered = readWav (folder.getChildFile ("out.wav"));
    // The folder is deleted as soon as out.wav is read, before the checks that could end the test.
    folder.deleteRecursively();
    ASSERT_EQ (rendered.getNumChannels(), 2);
    ASSERT_EQ (rendered.getNumSamples(), input.getNumSamples());

    // The VST3, in a host: the settings in place before the engine starts, as a session
    // that opens with them.
    auto plugin = HostedPlugin::loadVst3 (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    for (const auto& value : settings.values)
    {
        auto* parameter = HostedPlugin::find (*plugin, value.name);
        ASSERT_NE (parameter, nullptr) << value.name;
        parameter->setValueNotifyingHost (value.normalised);
    }
    plugin->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    plugin->processBlock (empty, midi); // hands the values over
    // Releasing and preparing again starts the engine with those values already in place. Pumping
    // messages lets the latency they imply be reported before it is read.
    plugin->releaseResources();
    plugin->prepareToPlay (rate, blockSize);
    HostedPlugin::pumpMessages();

    const auto latency = plugin->getLatencySamples();
    // Holds the input followed by latency samples of silence, so the last input sample still comes
    // out of the plug-in. Processing happens in place, in views onto this buffer.
    juce::AudioBuffer<float> hosted (2, input.getNumSamples() + latency);
    hosted.clear();
    for (int c = 0; c < 2; ++c)
        hosted.copyFrom (c, 0, input, c, 0, input.getNumSamples());
    for (int start = 0; start < hosted.getNumSamples(); start += blockSize)
    {
        // Each block borrows the buffer's channels from start on; the last block is shorter when
        // the length is not a multiple of 512.
        juce::AudioBuffer<float> block (hosted.getArrayOfWritePointers(), 2, start,
                                        std::min (blockSize, hosted.getNumSamples() - start));
        plugin->processBlock (block, midi);
    }
    plugin->releaseResources();

    double worst = 0.0, peak = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < input.getNumSamples(); ++n)
        {
            // Hosted sample n + latency answers rendered sample n.
            worst = std::max (
                worst, std::abs ((double) hosted.getSample (c, n + latency) - (double) rendered.getSample (c, n)));
            peak = std::max (peak, std::abs ((double) rendered.getSample (c, n)));
        }
    // Without a loud enough reference, two silent outputs would pass.
    ASSERT_GT (peak, 0.05);
    // Gives the error relative to the peak in dB, and the floor keeps log10 away from zero when
    // both match exactly. A peak of 0.9 and a worst difference of 1e-7 give about -139 dB, which
    // passes.
    EXPECT_LT (20.0 * std::log10 (std::max (worst, 1.0e-20) / peak), -120.0)
        << "latency " << latency << ", worst difference " << worst << ", peak " << peak;
}

INSTANTIATE_TEST_SUITE_P (SomeSettings, RendererVersusVst3,
                          ::testing::ValuesIn (RendererVersusVst3Testing::settingsCases),
                          [] (const auto& info) { return std::string (info.param.name); });
