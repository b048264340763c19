/*
 * Opens an input audio file through the format manager and checks, in order, that it is a readable
 * file, a known format, mono or stereo, and has a usable header. Each failure names the file and
 * the reason. The reader passes to result only when every check holds.
 */
#include "InputAudioFile.h"

juce::Result InputAudioFile::open (juce::AudioFormatManager& formats, const juce::File& file, InputAudioFile& result)
{
    const auto name = "input \"" + file.getFullPathName() + "\"";

    if (file.isDirectory())
        return juce::Result::fail (name + " is a folder, not a file");

    if (!file.existsAsFile())
        return juce::Result::fail (name + " does not exist");

    if (!file.hasReadAccess())
        return juce::Result::fail ("cannot read " + name + ": permission denied");

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + name + ": not a WAV, AIFF, FLAC or Ogg Vorbis file");

    if (reader->numChannels != 1 && reader->numChannels != 2)
        return juce::Result::fail (name + " has " + juce::String (reader->numChannels) +
                                   " channels; only mono and stereo are supported");

    // The negated comparison also refuses a sample rate that is NaN, which a plain "<= 0" test
    // would let through.
    if (!(reader->sampleRate > 0.0) || reader->lengthInSamples < 0)
        return juce::Result::fail ("cannot read " + name + ": its header gives no valid sample rate or length");

    result.reader = std::move (reader);
    return juce::Result::ok();
}
