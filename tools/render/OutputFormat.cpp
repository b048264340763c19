/*
 * Picks the writer format from the output file's extension and settles either the bit depth or,
 * for a lossy codec, the quality option. It fails with a message that lists what the format
 * allows. describe turns the choice back into a short label.
 */
#include "OutputFormat.h"

namespace
{
const juce::String oggQuality = "192 kbps";

juce::String formatName (const juce::AudioFormat& format)
{
    // Cuts the manager's name at " file", ignoring case, and turns hyphens into spaces; a name
    // without " file" is kept whole.
    return format.getFormatName().upToFirstOccurrenceOf (" file", false, true).replaceCharacter ('-', ' ');
}
} // namespace

juce::Result OutputFormat::choose (juce::AudioFormatManager& formats, const juce::File& file, int requestedBits,
                                   OutputFormat& result)
{
    const auto extension = file.getFileExtension();
    auto* format = extension.isNotEmpty() ? formats.findFormatForFileExtension (extension) : nullptr;

    if (format == nullptr)
        return juce::Result::fail ("cannot tell the output format from \"" + file.getFileName() +
                                   "\": use .wav, .aif, .aiff, .flac or .ogg");

    result.format = format;
    // Reset so that no value from an earlier use of result survives into this choice.
    result.qualityIndex = 0;
    result.lossy = false;

    const auto depths = format->getPossibleBitDepths();

    // A format offering only 32 bits but some quality options is taken as lossy, and requestedBits
    // is ignored for it.
    if (depths == juce::Array<int>{32} && format->getQualityOptions().size() > 0)
    {
        // A lossy codec: the bit depth means nothing to it; the quality does.
        result.lossy = true;
        result.bitsPerSample = 32;
        // indexOf gives -1 when no option reads exactly "192 kbps", and jmax then falls back to
        // the first option.
        result.qualityIndex = juce::jmax (0, format->getQualityOptions().indexOf (oggQuality));
        return juce::Result::ok();
    }

    const auto bits = requestedBits != 0 ? requestedBits : defaultBitsPerSample;

    if (!depths.contains (bits))
    {
        // Only depths of 16 and above are suggested in the message.
        juce::StringArray allowed;
        for (auto depth : depths)
            if (depth >= 16)
                allowed.add (juce::String (depth));

        return juce::Result::fail (formatName (*format) + " files cannot be written with " + juce::String (bits) +
                                   " bits; use " + allowed.joinIntoString (" or "));
    }

    result.bitsPerSample = bits;
    return juce::Result::ok();
}

juce::String OutputFormat::describe() const
{
    if (format == nullptr)
        return {};

    if (lossy)
        return formatName (*format) + ", " + format->getQualityOptions()[qualityIndex];

    return formatName (*format) + ", " + juce::String (bitsPerSample) + "-bit" + (isFloatingPoint() ? " float" : "");
}
