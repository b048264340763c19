/*
 * Shared helpers for the end-to-end tests. Each test runs the program in its own temporary folder
 * and writes its input files there. Latency can be read back either from the program's printed
 * summary or from the engine built in-process. A further helper searches for the exact sample
 * shift between two buffers.
 */
#include "RenderFixture.h"

#include "plugin/PluginProcessor.h"

using namespace Dovrel;

void RenderFixture::SetUp()
{
    // A fatal check in SetUp, so every test body is skipped when no program path was given.
    ASSERT_TRUE (RenderBinary::getPath().existsAsFile())
        << "give the path of dovrel-render as the argument after the GoogleTest options";
}

RenderBinary::Outcome RenderFixture::render (const juce::StringArray& arguments,
                                             const juce::StringArray& launcher) const
{
    return RenderBinary::run (arguments, folder.get(), launcher);
}

juce::File RenderFixture::writeInput (const juce::String& name, int numChannels, int numSamples, double sampleRate,
                                      int bitsPerSample) const
{
    const auto file = folder.file (name);
    // A non-fatal check, so a failed write is reported but the test still goes on with the file.
    EXPECT_TRUE (AudioFiles::write (file, AudioFiles::makeSignal (numChannels, numSamples), sampleRate, bitsPerSample));
    return file;
}

int RenderFixture::reportedLatency (const RenderBinary::Outcome& outcome)
{
    for (const auto& line : juce::StringArray::fromLines (outcome.out))
        if (line.startsWith ("latency "))
            return line.fromFirstOccurrenceOf ("latency", false, false).trim().getIntValue();

    return -1;
}

int RenderFixture::engineLatency (const juce::String& oversampleMode, double sampleRate, int blockSize, int numChannels)
{
    DovrelAudioProcessor engine;
    auto* mode = engine.apvts.getParameter ("oversampleMode");
    // The mode is given as display text and turned into the parameter's normalised value.
    mode->setValueNotifyingHost (mode->getValueForText (oversampleMode));

    // canonicalChannelSet gives mono for 1 channel and stereo for 2.
    const auto channels = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    engine.setBusesLayout (layout);
    engine.setRateAndBufferSizeDetails (sampleRate, blockSize);
    // The parameter and layout are set first so that preparation sees them; latency is read only
    // after prepareToPlay.
    engine.prepareToPlay (sampleRate, blockSize);
    return engine.getLatencySamples();
}

std::optional<int> RenderFixture::exactLag (const juce::AudioBuffer<float>& input,
                                            const juce::AudioBuffer<float>& output, int maxLag)
{
    // Shifts are tried from -maxLag upward and the first full match wins, so when several shifts
    // match, as with silence, the lowest is returned. Only overlapping samples are compared, with
    // exact float equality: lag 3 compares output from index 3 on with input from index 0 on.
    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        auto matches = true;

        for (int channel = 0; channel < output.getNumChannels() && matches; ++channel)
            for (int n = std::max (0, lag); n < output.getNumSamples() && n - lag < input.getNumSamples() && matches;
                 ++n)
                matches = output.getSample (channel, n) == input.getSample (channel, n - lag);

        if (matches)
            return lag;
    }

    return std::nullopt;
}
