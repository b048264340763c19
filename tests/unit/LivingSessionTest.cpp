#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EngineHarness.h"
#include "LockCounter.h"
#include "parameters/ParameterIDs.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace Dovrel;

namespace ID = ParameterIDs;

namespace LivingSessionTest
{
/** What a host attaches to every plug-in: it learns of latency changes through it. */
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
    {
        if (!details.latencyChanged)
            return;
        if (std::this_thread::get_id() != messageThread)
            ++latencyCallsOffTheMessageThread;
        seenLatency = processor->getLatencySamples();
    }

    std::thread::id messageThread = std::this_thread::get_id();
    std::atomic<int> latencyCallsOffTheMessageThread{0};
    std::atomic<int> seenLatency{-1};
};

float peakOf (const juce::AudioBuffer<float>& buffer, int start = 0)
{
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max (peak, buffer.getMagnitude (c, start, buffer.getNumSamples() - start));
    return peak;
}

float rmsDecibels (const juce::AudioBuffer<float>& buffer, int channel, int start)
{
    return juce::Decibels::gainToDecibels (buffer.getRMSLevel (channel, start, buffer.getNumSamples() - start),
                                           -200.0f);
}

juce::AudioBuffer<float> sine (int channels, int samples, float amplitude, float hz = 440.0f, double rate = 44100.0)
{
    return makeSignal (channels, samples,
                       [=] (int, int n)
                       { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * n / rate); });
}

// A host automating a latency parameter changes it on its audio thread, between blocks.
// There the plug-in only records the new latency: no allocation, no system call, no
// lock beyond the one JUCE's parameter takes for any parameter, and the host's listener
// is not called on that thread. The message thread tells the host a moment later.
TEST (LatencyOnTheAudioThread, IsRecordedThereAndReportedFromTheMessageThread)
{
    struct Change
    {
        const char* id;
        float value;
    };
    // Every latency parameter, into and out of every oversampling mode and crossover kind.
    const Change changes[] = {
        {ID::linearPhase, 1.0f}, {ID::oversampleMode, 1.0f}, {ID::oversampleMode, 2.0f}, {ID::numBands, 1.0f},
        {ID::numBands, 2.0f},    {ID::bypassLow, 1.0f},      {ID::bypassMid, 1.0f},      {ID::bypassHigh, 1.0f},
        {ID::bypassMid, 0.0f},   {ID::linearPhase, 0.0f},    {ID::oversampleMode, 0.0f}, {ID::linearPhase, 1.0f},
        {ID::numBands, 3.0f},    {ID::oversampleMode, 1.0f}, {ID::linearPhase, 0.0f},    {ID::oversampleMode, 2.0f},
        {ID::linearPhase, 1.0f}, {ID::bypassLow, 0.0f},
    };

    EngineHarness engine;
    HostListener host;
    engine.processor.addListener (&host);
    engine.prepare (44100.0, 256);

    auto* mix = engine.processor.apvts.getParameter (ID::mix);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    int changesChecked = 0;

    for (const auto& change : changes)
    {
        SCOPED_TRACE (std::string (change.id) + " = " + std::to_string (change.value));
        auto* parameter = engine.processor.apvts.getParameter (change.id);
        const auto target = parameter->convertTo0to1 (change.value);
        ASSERT_NE (parameter->getValue(), target);

        std::size_t allocations = 0, locks = 0, calls = 0, baselineLocks = 0;
        std::thread audio (
            [&]
            {
                block.clear();
                {
                    // A change of a parameter the latency does not depend on: the locks JUCE's
                    // parameter and tree state take for any change.
                    const ScopedLockCounter lockCounter;
                    mix->setValueNotifyingHost (mix->getValue() > 0.5f ? 0.3f : 0.7f);
                    baselineLocks = lockCounter.count();
                }
                const ScopedAllocationCounter allocationCounter;
                const ScopedLockCounter lockCounter;
                const ScopedSystemCallCounter callCounter;
                parameter->setValueNotifyingHost (target);
                engine.processor.processBlock (block, midi);
                allocations = allocationCounter.count();
                locks = lockCounter.count();
                calls = callCounter.count();
            });
        audio.join();

        EXPECT_EQ (allocations, 0u);
        EXPECT_EQ (locks, baselineLocks);
        EXPECT_EQ (calls, 0u);
        EXPECT_EQ (host.latencyCallsOffTheMessageThread.load(), 0);

        // Linear phase chosen there plays once the message thread has made it.
        const auto linearPhaseChosen = engine.processor.readParameters().linearPhase;
        for (int wait = 0; wait < 100 && linearPhaseChosen && !engine.processor.getEngine().isLinearPhasePrepared();
             ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_TRUE (!linearPhaseChosen || engine.processor.getEngine().isLinearPhasePrepared());

        // What the host sees once the message thread has run a moment: the delay of the
        // values now in place, measured on an impulse.
        const auto expected = engine.processor.getEngine().latencyFor (engine.processor.readParameters());
        for (int wait = 0; wait < 100 && engine.processor.getLatencySamples() != expected; ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (engine.processor.getLatencySamples(), expected);
        EXPECT_EQ (host.seenLatency.load(), expected);
        ++changesChecked;
    }

    EXPECT_EQ (changesChecked, (int) std::size (changes));
    engine.processor.removeListener (&host);
}

// The reported latency is the delay of the processed signal: an impulse comes out where
// the latency says, at every host rate, oversampling factor, crossover kind and band count.
TEST (LatencyOnTheAudioThread, MatchesTheDelayOfAnImpulseAtEveryRate)
{
    int checked = 0;
    for (const double rate :
         {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        for (const float mode : {0.0f, 1.0f, 2.0f})
            for (const float linearPhase : {0.0f, 1.0f})
                for (const float bands : {1.0f, 2.0f, 3.0f})
                {
                    // Minimum-phase crossovers add no latency but smear the impulse's peak: one
                    // band shows the oversampler's delay alone.
                    if (linearPhase == 0.0f && bands != 1.0f)
                        continue;
                    SCOPED_TRACE (::testing::Message() << rate << " Hz, mode " << mode << ", linear phase "
                                                       << linearPhase << ", " << bands << " bands");
                    EngineHarness engine;
                    engine.set (ID::oversampleMode, mode);
                    engine.set (ID::linearPhase, linearPhase);
                    engine.set (ID::numBands, bands);
                    engine.set (ID::depth, 0.0f);
                    engine.prepare (rate, 512);

                    const auto latency = engine.processor.getLatencySamples();
                    const auto length = latency + 4096;
                    auto input = makeSignal (1, length, [] (int, int n) { return n == 100 ? 0.5f : 0.0f; });
                    juce::AudioBuffer<float> stereo (2, length);
                    stereo.copyFrom (0, 0, input, 0, 0, length);
                    stereo.copyFrom (1, 0, input, 0, 0, length);
                    const auto output = engine.run (stereo);

                    int peakAt = 0;
                    for (int n = 0; n < length; ++n)
                        if (std::abs (output.getSample (0, n)) > std::abs (output.getSample (0, peakAt)))
                            peakAt = n;
                    EXPECT_EQ (peakAt - 100, latency);
                    ++checked;
                }
    EXPECT_EQ (checked, 11 * 3 * 4);
}

// A host (or a damaged automation lane) may send values that are no numbers: the audio
// goes on at the parameter's default, and the saved state holds numbers.
TEST (HostValues, ThatAreNoNumbersReadAsTheDefault)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    int checked = 0;

    for (const auto& description : parameterTable)
    {
        if (description.index == ParameterIndex::bypassAll)
            continue;

        for (const auto value : bad)
        {
            SCOPED_TRACE (std::string (description.id) + " = " + std::to_string (value));
            EngineHarness engine;
            engine.prepare (44100.0, 512);
            engine.processor.apvts.getParameter (description.id)->setValueNotifyingHost (value);

            const auto output = engine.run (sine (2, 11025, 0.25f));
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < output.getNumSamples(); ++n)
                    ASSERT_TRUE (std::isfinite (output.getSample (c, n)));
            // Audible: an infinity reaches the parameter as the end of its range (the
            // quietest is out at -32 dB), a NaN as its default.
            EXPECT_GT (peakOf (output, 8192), 0.001f);

            juce::MemoryBlock state;
            engine.processor.getStateInformation (state);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            ASSERT_NE (xml, nullptr);
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            {
                const auto text = param->getStringAttribute ("value");
                EXPECT_TRUE (std::isfinite (text.getDoubleValue()) && text.containsAnyOf ("0123456789"))
                    << param->getStringAttribute ("id") << " saved as " << text;
            }
            ++checked;
        }
    }
    EXPECT_EQ (checked, 38 * 3);
}

// Each channel's noise follows its own signal, whichever channel has one.
TEST (SignalFollowingNoise, FollowsEachChannelOnItsOwn)
{
    struct Case
    {
        const char* name;
        bool left, right;
    };
    const Case cases[] = {{"left only", true, false}, {"right only", false, true}, {"both", true, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EngineHarness engine;
        engine.set (ID::noise, 1.0f - 20.0f / 65.0f); // -20 dB below the signal
        engine.set (ID::depth, 0.0f);
        engine.prepare (44100.0, 512);
        auto input = sine (2, 44100, 0.5f, 440.0f);
        if (!c.left)
            input.clear (0, 0, input.getNumSamples());
        if (!c.right)
            input.clear (1, 0, input.getNumSamples());

        const auto output = engine.run (input);
        engine.set (ID::noise, 0.0f);
        engine.processor.reset();
        const auto withoutNoise = engine.run (input);

        // The noise is what the output has beyond the same run without it.
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto hasSignal = channel == 0 ? c.left : c.right;
            juce::AudioBuffer<float> noise (1, output.getNumSamples());
            for (int n = 0; n < output.getNumSamples(); ++n)
                noise.setSample (0, n, output.getSample (channel, n) - withoutNoise.getSample (channel, n));
            const auto level = rmsDecibels (noise, 0, 22050);
            // The follower reads the -6 dBFS sine's level; the noise, uniform at 20 dB
            // below it, has an RMS 10.8 dB under its peak: -37 dBFS.
            if (hasSignal)
            {
                EXPECT_GT (level, -39.0f) << "channel " << channel;
                EXPECT_LT (level, -35.0f) << "channel " << channel;
            }
            else
                EXPECT_LT (level, -150.0f) << "channel " << channel;
        }
    }
}

// A host stops the stream (transport stop, seek, offline render) with reset(): nothing
// from before is heard afterwards, and the reset neither allocates nor locks.
TEST (HostReset, LeavesNothingOfTheAudioBefore)
{
    for (const float mode : {0.0f, 1.0f, 2.0f})
        for (const float linearPhase : {0.0f, 1.0f})
        {
            SCOPED_TRACE (::testing::Message() << "mode " << mode << ", linear phase " << linearPhase);
            EngineHarness engine;
            engine.setBusy (mode, linearPhase);
            engine.set (ID::noise, 0.0f);
            engine.prepare (44100.0, 512);
            engine.run (noiseSignal (2, 44100, 0.9f));

            std::size_t allocations = 0, locks = 0;
            {
                const ScopedAllocationCounter allocationCounter;
                const ScopedLockCounter lockCounter;
                engine.processor.reset();
                allocations = allocationCounter.count();
                locks = lockCounter.count();
            }
            EXPECT_EQ (allocations, 0u);
            EXPECT_EQ (locks, 0u);

            juce::AudioBuffer<float> silence (2, 44100);
            silence.clear();
            EXPECT_EQ (peakOf (engine.run (silence)), 0.0f);
        }
}
} // namespace LivingSessionTest
