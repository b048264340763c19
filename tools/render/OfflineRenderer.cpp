/*
 * Renders a whole input through an audio processor offline. render checks the block size, has
 * prepare set a matching input and output bus layout and sample rate, then feeds the input block
 * by block. It writes the processed audio to the sink and tallies levels into the report. With
 * latency compensation, silence runs past the input's end and the first latencySamples output
 * samples are dropped, so the written length equals the input length. Once prepared, the processor
 * is released even when reading or writing fails.
 */
#include "OfflineRenderer.h"

OfflineRenderer::OfflineRenderer (juce::AudioProcessor& p, Settings s) : processor (p), settings (s) {}

juce::Result OfflineRenderer::prepare (int numChannels, double sampleRate)
{
    // The same channel set on input and output means the processor must turn N channels into N.
    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);

    if (!processor.setBusesLayout (layout))
        return juce::Result::fail ("the engine does not accept " + juce::String (numChannels) + "-channel audio");

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, settings.blockSize);
    processor.prepareToPlay (sampleRate, settings.blockSize);
    return juce::Result::ok();
}

juce::Result OfflineRenderer::render (juce::AudioFormatReader& input, AudioSink& output, Report& report,
                                      const std::function<void (double)>& onProgress)
{
    const auto numChannels = (int) input.numChannels;
    const auto inputLength = input.lengthInSamples;

    if (settings.blockSize < 1)
        return juce::Result::fail ("the block size must be at least 1");

    if (const auto prepared = prepare (numChannels, input.sampleRate); prepared.failed())
        return prepared;

    // Read after preparing: that is when the processor knows its latency.
    report.latencySamples = juce::jmax (0, processor.getLatencySamples());
    const auto skip = settings.compensateLatency ? (juce::int64) report.latencySamples : 0;
    // With 64 samples of latency and a 1000-sample input, 1064 samples are processed.
    const auto totalToProcess = inputLength + skip;

    juce::AudioBuffer<float> buffer (numChannels, settings.blockSize);
    juce::MidiBuffer midi;
    auto result = juce::Result::ok();

    for (juce::int64 position = 0; position < totalToProcess; position += settings.blockSize)
    {
        const auto blockLength = (int) std::min ((juce::int64) settings.blockSize, totalToProcess - position);
        // The part of this block that still comes from the file: the whole block, part of it, or 0
        // once position passes the input's end.
        const auto fromInput = (int) juce::jlimit ((juce::int64) 0, (juce::int64) blockLength, inputLength - position);

        // A view of the first blockLength samples: the last block is shorter, as hosts send it.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, blockLength);
        // Clearing first leaves silence wherever fromInput falls short of blockLength; that
        // silence is what flushes the latency out.
        block.clear();

        if (fromInput > 0 && !input.read (&block, 0, fromInput, position, true, true))
        {
            result = juce::Result::fail ("reading the input failed at sample " + juce::String (position));
            break;
        }

        report.input.add (block, 0, fromInput);
        midi.clear();
        processor.processBlock (block, midi);

        // Output sample k belongs to input sample k - skip; drop what comes before input sample 0.
        const auto dropped = (int) juce::jlimit ((juce::int64) 0, (juce::int64) blockLength, skip - position);
        // Continuing the example with blockSize 512: block 0 drops 64 and writes 448; block 512
        // writes 512; block 1024 is 40 long and writes the 40 still owed. The cap keeps the total
        // at exactly 1000.
        const auto toWrite =
            (int) std::min ((juce::int64) (blockLength - dropped), inputLength - report.samplesWritten);

        if (toWrite > 0)
        {
            report.output.add (block, dropped, toWrite);

            if (!output.write (block, dropped, toWrite))
            {
                result = juce::Result::fail ("writing the output failed (disk full?)");
                break;
            }

            report.samplesWritten += toWrite;
        }

        // Progress is measured against totalToProcess, so it reaches 1 on the last block.
        if (onProgress)
            onProgress ((double) (position + blockLength) / (double) totalToProcess);
    }

    // Read again before releasing, so a latency change during rendering shows in the report.
    report.latencySamplesAtEnd = juce::jmax (0, processor.getLatencySamples());
    processor.releaseResources();
    return result;
}
