/*
 * Writes audio to a hidden temporary file beside the target, and replaces the target only in
 * commit, after the header is finished and the file reads back. The order of calls is open, then
 * any number of writes, then commit. A failed write is sticky and makes commit fail. Destroying
 * the writer without a successful commit deletes the temporary file, so the target keeps its old
 * content.
 */
#include "SafeAudioFileWriter.h"

#include "InterruptCleanup.h"

SafeAudioFileWriter::SafeAudioFileWriter (const juce::File& targetFile) : target (targetFile) {}

SafeAudioFileWriter::~SafeAudioFileWriter()
{
    // The writer is closed first, so its stream releases the temporary file before the file is
    // deleted.
    writer.reset();

    if (temporary != nullptr)
    {
        temporary->deleteTemporaryFile();
        InterruptCleanup::forget();
    }
}

juce::Result SafeAudioFileWriter::open (const OutputFormat& format, double sampleRate, int numChannels)
{
    const auto name = "\"" + target.getFullPathName() + "\"";
    const auto folder = target.getParentDirectory();

    if (target.isDirectory())
        return juce::Result::fail ("cannot write " + name + ": it is a folder");

    if (!folder.isDirectory())
        return juce::Result::fail ("cannot write " + name + ": folder \"" + folder.getFullPathName() +
                                   "\" does not exist");

    // The temporary file is passed to InterruptCleanup::watch as soon as it exists; commit and the
    // destructor call forget.
    temporary = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);
    InterruptCleanup::watch (temporary->getFile());

    auto stream = std::make_unique<juce::FileOutputStream> (temporary->getFile());

    if (!stream->openedOk())
        return juce::Result::fail ("cannot write " + name + ": " + stream->getStatus().getErrorMessage());

    // The writer gets the raw stream. Ownership passes only when a writer comes back, so if
    // creation fails the unique_ptr still deletes the stream.
    writer.reset (format.format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                  format.bitsPerSample, {}, format.qualityIndex));

    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + name + " as " + format.describe() + " at " +
                                   juce::String (sampleRate) + " Hz");

    stream.release(); // the writer owns it now
    outputFormat = format;
    return juce::Result::ok();
}

bool SafeAudioFileWriter::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (writer == nullptr || writeFailed)
        return false;

    // A count of zero succeeds without calling the writer and adds nothing to samplesWritten.
    if (numSamples > 0 && !writer->writeFromAudioSampleBuffer (buffer, startSample, numSamples))
    {
        writeFailed = true;
        return false;
    }

    samplesWritten += numSamples;
    return true;
}

juce::Result SafeAudioFileWriter::verifyWrittenFile() const
{
    // The true argument makes the reader delete the stream if opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (
        outputFormat.format->createReaderFor (new juce::FileInputStream (temporary->getFile()), true));

    if (reader == nullptr)
        return juce::Result::fail ("the written file does not read back");

    // A lossy codec may pad its last page, so only lossless files must match exactly.
    if (!outputFormat.lossy && reader->lengthInSamples != samplesWritten)
        return juce::Result::fail ("the written file holds " + juce::String (reader->lengthInSamples) +
                                   " samples instead of " + juce::String (samplesWritten));

    return juce::Result::ok();
}

juce::Result SafeAudioFileWriter::commit()
{
    const auto name = "\"" + target.getFullPathName() + "\"";

    if (writer == nullptr || writeFailed)
        return juce::Result::fail ("writing " + name + " failed (disk full?)");

    // This must happen before the read-back below, which needs the finished file.
    writer.reset(); // finishes the header and closes the stream

    if (const auto check = verifyWrittenFile(); check.failed())
        return juce::Result::fail ("writing " + name + " failed: " + check.getErrorMessage());

    // If the move fails, the temporary file stays in place for the destructor to delete.
    if (!temporary->overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot move the rendered file to " + name);

    InterruptCleanup::forget();
    return juce::Result::ok();
}
