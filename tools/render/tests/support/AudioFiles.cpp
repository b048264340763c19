/*
 * Test helpers over JUCE's basic audio formats. They write and read files, picking the format from
 * the extension, and build a fixed synthetic multichannel signal. They can also turn a buffer into
 * an in-memory WAV reader, so renderer code can be fed without touching disk. Each call registers
 * its own format manager, so the calls share no state.
 */
#include "AudioFiles.h"

#include <cmath>

bool AudioFiles::write (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                        int bitsPerSample)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());

    if (format == nullptr)
        return false;

    // A JUCE FileOutputStream opened on an existing file appends to it, so the old file is removed
    // first to make the write replace it.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (!stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), bitsPerSample, {}, 0));

    if (writer == nullptr)
        return false;

    // The writer takes ownership of the stream only once it has been created, so ownership is
    // handed over here and not before. On any earlier return the unique_ptr still frees the
    // stream. The file's header is finished when the writer is destroyed at return.
    stream.release();
    return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

AudioFiles::Contents AudioFiles::read (const juce::File& file)
{
    Contents contents;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    // No reader means an unknown or unreadable file; ok stays false and the buffer stays empty.
    if (reader == nullptr)
        return contents;

    contents.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    // The two trailing flags read both left and right. The fields below are filled even when this
    // read reports failure.
    contents.ok = reader->read (&contents.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = (int) reader->bitsPerSample;
    contents.usesFloatingPointData = reader->usesFloatingPointData;
    contents.formatName = reader->getFormatName();
    return contents;
}

juce::AudioBuffer<float> AudioFiles::makeSignal (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> signal (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i;
            // The swell runs between 0.2 and 1.0 and the three sines sum to at most 0.5, so
            // samples stay within ±0.5. The channel index shifts the phases and doubles the first
            // sine's rate on channel 1. Nothing is random, so equal arguments give equal buffers.
            const auto swell = 0.6 + 0.4 * std::sin (0.0007 * t + channel);
            const auto value = 0.25 * std::sin (0.031 * t * (1 + channel)) +
                               0.15 * std::sin (0.377 * t + 0.5 * channel) + 0.1 * std::sin (1.91 * t);
            signal.setSample (channel, i, (float) (swell * value));
        }

    return signal;
}

std::unique_ptr<juce::AudioFormatReader> AudioFiles::makeMemoryReader (const juce::AudioBuffer<float>& samples,
                                                                       double sampleRate)
{
    juce::WavAudioFormat wav;
    juce::MemoryBlock data;

    {
        // 32-bit WAV data, so float samples come back exactly as given and tests can compare them
        // with equality.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (data, false), sampleRate,
                                 (unsigned int) samples.getNumChannels(), 32, {}, 0));
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }

    return std::unique_ptr<juce::AudioFormatReader> (
        wav.createReaderFor (new juce::MemoryInputStream (data, true), true));
}
