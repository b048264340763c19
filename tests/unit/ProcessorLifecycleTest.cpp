/*
 * Drives DovrelAudioProcessor through construction, layout checks, prepareToPlay, releaseResources
 * and processBlock, and checks what it reports to the host. Expected latencies come from a
 * juce::dsp::Oversampling built here with one or three half-band stages, not from fixed numbers.
 * Parameters are changed through setValueNotifyingHost, as a host would change them. Some tests
 * then call checkAndUpdateOversampler directly to stand for the start of the next block.
 */
#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"

using namespace Dovrel;

namespace ProcessorLifecycleTest
{
// Converts a value in the parameter's own range to 0..1 before passing it to the host-facing
// setter.
void setParameter (DovrelAudioProcessor& processor, const char* id, float value)
{
    auto* p = processor.apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// An oversampler built independently of the processor, with the stages the
// plug-in is meant to use, as the reference for the latency it reports.
int referenceLatency (int numStages)
{
    using Filter = juce::dsp::Oversampling<float>::FilterType;
    // Two channels, since the reported latency is compared for any layout.
    juce::dsp::Oversampling<float> reference (2);
    // Each row holds one stage's arguments in addOversamplingStage order: transition width and
    // stopband attenuation in dB for the up filter, then the same for the down filter.
    const float stages[3][4] = {
        {0.05f, -90.0f, 0.06f, -75.0f}, {0.1f, -80.0f, 0.12f, -65.0f}, {0.1f, -70.0f, 0.12f, -55.0f}};

    // Each stage doubles the rate, so one stage gives 2x and three stages give 8x.
    for (int i = 0; i < numStages; ++i)
        reference.addOversamplingStage (Filter::filterHalfBandFIREquiripple, stages[i][0], stages[i][1], stages[i][2],
                                        stages[i][3]);

    // getLatencyInSamples is read only after initProcessing has prepared the filters, here for
    // 512-sample blocks.
    reference.initProcessing (512);
    return (int) reference.getLatencyInSamples();
}

// Channel 0 rises 0.001, 0.002, ... and channel 1 is its negative, so any change to any sample, or
// any swap of channels, shows.
juce::AudioBuffer<float> rampBuffer (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < samples; ++n)
            buffer.setSample (c, n, 0.001f * (float) (n + 1) * (c == 0 ? 1.0f : -1.0f));
    return buffer;
}

TEST (ProcessorIdentity, GivesTheFixedAnswersToTheHost)
{
    DovrelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Dovrel VX");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    // The default buses are one stereo input and one stereo output, with these names.
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.presetName, "-init-");
    EXPECT_TRUE (processor.presetPath.isEmpty());
    EXPECT_EQ (processor.presetId, 1);
    EXPECT_TRUE (processor.preDistortionSelected.load());
    EXPECT_FALSE (processor.hasBeenPrepared.load());
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (ProcessorBuses, AcceptsEqualMonoOrStereoLayoutsOnly)
{
    DovrelAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    const struct
    {
        Set in, out;
        bool accepted;
    } cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::disabled(), Set::stereo(), false},
        {Set::quadraphonic(), Set::quadraphonic(), false},
    };

    // Each case is one input bus and one output bus; only mono to mono and stereo to stereo are
    // accepted.
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorLatency, FollowsTheOversamplerAtEveryModeAndRate)
{
    // The index is the oversampleMode value. The ASSERTs require a nonzero latency that grows with
    // the stage count, so the comparisons below can tell the modes apart.
    const int expected[3] = {0, referenceLatency (1), referenceLatency (3)};
    ASSERT_GT (expected[1], 0);
    ASSERT_GT (expected[2], expected[1]);

    // A fresh processor for each rate and mode, so no state carries over; latency must be the same
    // at both rates.
    for (const double rate : {44100.0, 48000.0})
        for (int mode = 0; mode < 3; ++mode)
        {
            DovrelAudioProcessor processor;
            setParameter (processor, ParameterIDs::oversampleMode, (float) mode);
            processor.prepareToPlay (rate, 512);

            EXPECT_EQ (processor.latency2x.load(), expected[1]);
            EXPECT_EQ (processor.latency8x.load(), expected[2]);
            EXPECT_EQ (processor.getLatencySamples(), expected[mode]) << rate << " Hz, mode " << mode;
            // Modes 0, 1 and 2 give factors 1, 2 and 8, and the processing rate is the host rate
            // times the factor: 48000 at mode 2 gives 384000.
            EXPECT_EQ (processor.getEngine().getOversamplingFactor(), mode == 0 ? 1 : (mode == 1 ? 2 : 8));
            EXPECT_FLOAT_EQ (processor.getEngine().getProcessingSampleRate(),
                             (float) rate * (float) processor.getEngine().getOversamplingFactor());
        }
}

TEST (ProcessorLatency, ModeChangeIsReportedAtOnceAndTheOversamplerFollowsAtTheNextBlock)
{
    DovrelAudioProcessor processor;
    setParameter (processor, ParameterIDs::oversampleMode, 2.0f);
    processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (processor.getLatencySamples(), processor.latency8x.load());
    EXPECT_EQ (processor.getEngine().getActiveOversampler(), &processor.getEngine().getOversampler8x());

    // The reported latency follows the parameter at once, while the active oversampler stays at 8x
    // until checkAndUpdateOversampler runs.
    setParameter (processor, ParameterIDs::oversampleMode, 1.0f);
    EXPECT_EQ (processor.getLatencySamples(), processor.latency2x.load());

    processor.checkAndUpdateOversampler (1);
    EXPECT_EQ (processor.getEngine().getActiveOversampler(), &processor.getEngine().getOversampler2x());
    // 44100 times the factor 2.
    EXPECT_FLOAT_EQ (processor.getEngine().getProcessingSampleRate(), 88200.0f);

    setParameter (processor, ParameterIDs::oversampleMode, 0.0f);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    processor.checkAndUpdateOversampler (7); // unknown modes mean no oversampling
    EXPECT_EQ (processor.getEngine().getActiveOversampler(), nullptr);
    EXPECT_EQ (processor.getEngine().getOversamplingFactor(), 1);
}

TEST (ProcessorPreparation, BothOversamplersProcessEveryOutputChannel)
{
    for (const auto& set : {juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()})
    {
        DovrelAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        ASSERT_TRUE (processor.setBusesLayout (layout));

        processor.prepareToPlay (48000.0, 128);
        EXPECT_EQ (processor.getEngine().getOversampler2x().getNumChannels(), (int) set.size());
        EXPECT_EQ (processor.getEngine().getOversampler8x().getNumChannels(), (int) set.size());
        EXPECT_EQ (processor.getEngine().getOversampler2x().getOversamplingFactor(), 2u);
        EXPECT_EQ (processor.getEngine().getOversampler8x().getOversamplingFactor(), 8u);
        // One dry-input line for each channel of the layout.
        EXPECT_EQ (processor.getEngine().getDryInput().getLines().size(), (size_t) set.size());
    }
}

TEST (ProcessorPreparation, RingBuffersAreSizedByTheLastPreparation)
{
    DovrelAudioProcessor processor;

    processor.prepareToPlay (44100.0, 4096); // 48196 -> 65536
    for (const auto& line : processor.getEngine().getDryInput().getLines())
    {
        EXPECT_EQ (line.size, 65536);
        EXPECT_EQ (line.mask, 65535);
    }

    processor.prepareToPlay (44100.0, 32); // 44132 -> 65536
    processor.prepareToPlay (22050.0, 64); // 22114 -> 32768
    // The last preparation decides the size: after dropping to 22050 Hz the lines shrink, and the
    // write position returns to zero.
    ASSERT_EQ (processor.getEngine().getDryInput().getLines().size(), 2u);
    for (const auto& line : processor.getEngine().getDryInput().getLines())
    {
        EXPECT_EQ (line.size, 32768);
        EXPECT_EQ (line.mask, 32767);
        EXPECT_EQ (line.writeIndex, 0);
        EXPECT_EQ ((int) line.data.size(), 32768);
    }

    // A block size of 0 is accepted; 32768 plus 0 is already a power of two and is not rounded up.
    processor.prepareToPlay (32768.0, 0); // exactly a power of two stays
    EXPECT_EQ (processor.getEngine().getDryInput().getLines()[0].size, 32768);
    EXPECT_TRUE (processor.hasBeenPrepared.load());
    EXPECT_TRUE (processor.getEngine().isPrepared());
}

TEST (ProcessorPreparation, ReleasingResourcesKeepsThePlugInPrepared)
{
    DovrelAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    // After releaseResources the engine still counts as prepared and keeps its two lines
    // allocated.
    processor.releaseResources();
    EXPECT_TRUE (processor.getEngine().isPrepared());
    EXPECT_EQ (processor.getEngine().getDryInput().getLines().size(), 2u);
}

// Before any prepareToPlay, processBlock must leave every sample exactly as given, even with In at
// the top of its range and bypassAll on; the floats are compared exactly.
TEST (ProcessorBlocks, PassThroughUntouchedBeforeTheFirstPreparation)
{
    DovrelAudioProcessor processor;
    setParameter (processor, ParameterIDs::in, 1.0f);
    setParameter (processor, ParameterIDs::bypassAll, 1.0f);

    auto buffer = rampBuffer (2, 300);
    const auto original = rampBuffer (2, 300);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 300; ++n)
            ASSERT_EQ (buffer.getSample (c, n), original.getSample (c, n));
}
} // namespace ProcessorLifecycleTest
