/*
 * Tests the offline renderer against a fixed-delay processor. With latency compensation the output
 * equals the input sample for sample. Without it, the output is the input delayed and cut to the
 * input's length, and the engine is prepared and driven as a host would drive it. Further tests
 * check input and output level measurement and the refusal of an unsupported channel layout. Input
 * comes from an in-memory 32-bit WAV and output is collected in memory, so samples can be compared
 * for exact equality.
 */
#include "AudioFiles.h"
#include "DelayingProcessor.h"
#include "OfflineRenderer.h"

#include <gtest/gtest.h>

namespace
{
class CollectingSink : public AudioSink
{
public:
    // Starts empty; each write appends to what is already held.
    explicit CollectingSink (int numChannels) : samples (numChannels, 0) {}

    bool write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override
    {
        const auto offset = samples.getNumSamples();
        // Grows the buffer while keeping existing samples, then copies the new span after them.
        samples.setSize (samples.getNumChannels(), offset + numSamples, true);
        for (int channel = 0; channel < samples.getNumChannels(); ++channel)
            samples.copyFrom (channel, offset, buffer, channel, startSample, numSamples);
        return true;
    }

    juce::AudioBuffer<float> samples;
};

struct DelayCase
{
    // Engine delay in samples, renderer block size, input length in frames, and channel count.
    int latency, blockSize, length, numChannels;
};

// Makes each parameter case readable in test output.
std::ostream& operator<< (std::ostream& os, const DelayCase& c)
{
    return os << "latency " << c.latency << ", block " << c.blockSize << ", length " << c.length << ", "
              << c.numChannels << " ch";
}

class OfflineRendererDelays : public ::testing::TestWithParam<DelayCase>
{
protected:
    juce::AudioBuffer<float> render (bool compensate, DelayingProcessor& engine, OfflineRenderer::Report& report)
    {
        const auto& c = GetParam();
        // Kept in input so each test can compare the output against it.
        input = AudioFiles::makeSignal (c.numChannels, c.length);
        auto reader = AudioFiles::makeMemoryReader (input, 48000.0);
        CollectingSink sink (c.numChannels);
        // Options are given as the block size, then whether to compensate latency.
        OfflineRenderer renderer (engine, {c.blockSize, compensate});
        EXPECT_TRUE (renderer.render (*reader, sink, report).wasOk());
        return sink.samples;
    }

    juce::AudioBuffer<float> input;
};

TEST_P (OfflineRendererDelays, CompensationRemovesExactlyTheReportedLatency)
{
    const auto& c = GetParam();
    DelayingProcessor engine (c.latency);
    OfflineRenderer::Report report;
    const auto output = render (true, engine, report);

    EXPECT_EQ (report.latencySamples, c.latency);
    // The output has the input's length, so with compensation the renderer must keep running the
    // engine past the input's end until the delayed samples come out. For latency 500 and length
    // 100 that means at least 600 frames; length 0 must give an empty output.
    ASSERT_EQ (output.getNumSamples(), c.length);
    ASSERT_EQ (output.getNumChannels(), c.numChannels);

    for (int channel = 0; channel < c.numChannels; ++channel)
        for (int i = 0; i < c.length; ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i))
                << "channel " << channel << ", sample " << i;
}

TEST_P (OfflineRendererDelays, WithoutCompensationTheOutputKeepsTheDelayAndTheInputLength)
{
    const auto& c = GetParam();
    DelayingProcessor engine (c.latency);
    OfflineRenderer::Report report;
    const auto output = render (false, engine, report);

    ASSERT_EQ (output.getNumSamples(), c.length);

    for (int channel = 0; channel < c.numChannels; ++channel)
        for (int i = 0; i < c.length; ++i)
        {
            // With latency 37, output 40 is input 3, and the first latency samples are silence. A
            // latency at or beyond the length, such as 129 against 128 or 500 against 100, leaves
            // the whole output silent.
            const auto expected = i < c.latency ? 0.0f : input.getSample (channel, i - c.latency);
            ASSERT_EQ (output.getSample (channel, i), expected) << "channel " << channel << ", sample " << i;
        }
}

TEST_P (OfflineRendererDelays, DrivesTheEngineAsAHostWould)
{
    const auto& c = GetParam();
    DelayingProcessor engine (c.latency);
    OfflineRenderer::Report report;
    render (true, engine, report);

    EXPECT_EQ (engine.preparedSampleRate, 48000.0);
    EXPECT_EQ (engine.preparedBlockSize, c.blockSize);
    EXPECT_EQ (engine.getTotalNumInputChannels(), c.numChannels);
    EXPECT_EQ (engine.getTotalNumOutputChannels(), c.numChannels);
    EXPECT_EQ (engine.channelsSeen, c.numChannels);
    EXPECT_GE (engine.smallestBlock, 1);
    // Blocks stay between 1 and the configured size; with 3001 frames at block 256, the last block
    // holds 185.
    EXPECT_LE (engine.largestBlock, c.blockSize);
    // isNonRealtime shows the renderer put the engine in offline mode, and released shows that
    // releaseResources was called.
    EXPECT_TRUE (engine.isNonRealtime());
    EXPECT_TRUE (engine.released);
}

// Latencies shorter and longer than a block and than the whole file; lengths that
// leave a partial last block.
INSTANTIATE_TEST_SUITE_P (Cases, OfflineRendererDelays,
                          ::testing::Values (DelayCase{0, 512, 3000, 2}, DelayCase{1, 512, 3000, 2},
                                             DelayCase{37, 64, 1000, 1}, DelayCase{37, 1, 300, 2},
                                             DelayCase{700, 256, 3001, 2}, DelayCase{700, 8192, 3001, 1},
                                             DelayCase{129, 128, 128, 2}, DelayCase{500, 64, 100, 2},
                                             DelayCase{10, 512, 0, 2}));

TEST (OfflineRendererLevels, MeasuresInputAndOutputSeparately)
{
    // A full-scale sine in, the engine halving it: -3.0 dB RMS in, -9.0 dB out.
    struct HalvingProcessor : DelayingProcessor
    {
        HalvingProcessor() : DelayingProcessor (0) {}
        // Only processBlock is replaced, so the layout handling and the zero latency still come
        // from DelayingProcessor.
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.applyGain (0.5f); }
    } engine;

    juce::AudioBuffer<float> sine (2, 48000);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (channel, i, (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 48000.0));

    auto reader = AudioFiles::makeMemoryReader (sine, 48000.0);
    CollectingSink sink (2);
    OfflineRenderer::Report report;
    ASSERT_TRUE (OfflineRenderer (engine, {512, false}).render (*reader, sink, report).wasOk());

    // Input levels are measured before the engine: a peak of 0 dB and an RMS of 1/√2, which is
    // -3.01 dB. After halving, the output peak is 0.5, or -6.02 dB, and the RMS is -9.03 dB.
    EXPECT_NEAR (LevelStats::toDecibels (report.input.getPeak()), 0.0, 0.01);
    EXPECT_NEAR (LevelStats::toDecibels (report.input.getRms()), -3.01, 0.01);
    EXPECT_NEAR (LevelStats::toDecibels (report.output.getPeak()), -6.02, 0.01);
    EXPECT_NEAR (LevelStats::toDecibels (report.output.getRms()), -9.03, 0.01);
}

TEST (OfflineRendererLevels, SilenceReadsMinusInfinity)
{
    LevelStats silence;
    juce::AudioBuffer<float> zeros (2, 100);
    zeros.clear();
    silence.add (zeros, 0, 100);
    // All-zero input gives zero peak and RMS, printed as "-inf dBFS" instead of a number.
    EXPECT_EQ (LevelStats::formatDecibels (silence.getPeak()), "-inf dBFS");
    EXPECT_EQ (LevelStats::formatDecibels (silence.getRms()), "-inf dBFS");
}

TEST (OfflineRendererLayouts, RefusesALayoutTheEngineDoesNotTake)
{
    DelayingProcessor engine (0);
    juce::AudioBuffer<float> threeChannels (3, 100);
    threeChannels.clear();
    // Three channels cannot match the mono or stereo layouts the engine accepts, so render must
    // fail.
    auto reader = AudioFiles::makeMemoryReader (threeChannels, 48000.0);
    CollectingSink sink (3);
    OfflineRenderer::Report report;
    EXPECT_TRUE (OfflineRenderer (engine, {512, false}).render (*reader, sink, report).failed());
}
} // namespace
