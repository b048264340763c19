#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "ExpectedLatency.h"
#include "StateBlock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace ID = ParameterIDs;

namespace
{
using Clock = std::chrono::steady_clock;

/** One thread's loop, run until the stop flag rises; counts its rounds. */
struct Worker
{
    template <typename Body>
    Worker (std::atomic<bool>& stop, Body body)
        : thread (
              [this, &stop, body]() mutable
              {
                  while (!stop.load())
                  {
                      body();
                      rounds.fetch_add (1);
                  }
              })
    {
    }

    std::atomic<long> rounds{0};
    std::thread thread;
};

std::vector<juce::RangedAudioParameter*> everyParameter (DovrelAudioProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> result;
    for (auto* each : processor.getParameters())
        result.push_back (dynamic_cast<juce::RangedAudioParameter*> (each));
    return result;
}

/** Lets a fixed number of threads start each round together. */
class SpinBarrier
{
public:
    explicit SpinBarrier (int threads) : count (threads) {}

    void arriveAndWait()
    {
        const auto round = generation.load();

        if (waiting.fetch_add (1) + 1 == count)
        {
            waiting = 0;
            generation.fetch_add (1);
            return;
        }

        while (generation.load() == round)
            std::this_thread::yield();
    }

private:
    const int count;
    std::atomic<int> waiting{0};
    std::atomic<int> generation{0};
};

/** Whether a saved state holds every field: 39 parameters and the four preset attributes. */
bool holdsEveryField (const juce::MemoryBlock& state)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr || xml->getNumChildElements() != ParameterIDs::count)
        return false;

    for (const auto* attribute : {"presetName", "presetPath", "presetId", "preDistortionSelected"})
        if (!xml->hasAttribute (attribute))
            return false;

    return true;
}
} // namespace

// The threads of a host session at once: the audio thread runs blocks, an automation
// thread moves every parameter, the message thread saves and restores the state, the
// editor's timer reads the published levels and the user switches the oversampling.
// Run under ThreadSanitizer, this must show no data race; in every build no sample may
// be non-finite, no state field may be lost, and once the threads stop the reported
// latency must be that of the final parameter values.
// DOVREL_STRESS_SECONDS sets the length (a few seconds by default).
TEST (ThreadStress, HostThreadsAtOnceLeaveNoRaceNoLostFieldAndTheTrueLatency)
{
    const auto seconds = secondsFromEnvironment ("DOVREL_STRESS_SECONDS", 4.0);
    constexpr int maximumBlock = 64;

    EngineHarness engine;
    auto& processor = engine.processor;
    engine.prepare (44100.0, maximumBlock);
    const auto parameters = everyParameter (processor);

    std::atomic<bool> stop{false};
    std::atomic<long> nonFiniteSamples{0}, lostStateFields{0}, wrongRestores{0}, badLevels{0};

    Worker audio (stop,
                  [&, buffer = juce::AudioBuffer<float> (2, maximumBlock), midi = juce::MidiBuffer(),
                   random = juce::Random (1)]() mutable
                  {
                      const auto size = 1 + random.nextInt (maximumBlock);
                      juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, size);

                      for (int c = 0; c < 2; ++c)
                          for (int n = 0; n < size; ++n)
                              block.setSample (c, n, 2.0f * random.nextFloat() - 1.0f);

                      processor.processBlock (block, midi);

                      for (int c = 0; c < 2; ++c)
                          for (int n = 0; n < size; ++n)
                              if (!std::isfinite (block.getSample (c, n)))
                                  nonFiniteSamples.fetch_add (1);
                  });

    // A host's automation: values a host sends for each kind of parameter (switches and
    // choices on their steps), a burst at a time, as the blocks of a session go by.
    Worker automation (stop,
                       [&, random = juce::Random (2)]() mutable
                       {
                           for (int change = 0; change < 8; ++change)
                           {
                               auto* parameter = parameters[(size_t) random.nextInt ((int) parameters.size())];
                               const auto steps = parameter->getNumSteps();
                               const auto value = steps <= 16 ? (float) random.nextInt (steps) / (float) (steps - 1)
                                                              : random.nextFloat();
                               parameter->beginChangeGesture();
                               parameter->setValueNotifyingHost (value);
                               parameter->endChangeGesture();
                           }

                           std::this_thread::sleep_for (std::chrono::milliseconds (2));
                       });

    Worker messageThread (stop,
                          [&, round = 0]() mutable
                          {
                              // The preset fields belong to the message thread, as the preset bar's do.
                              processor.presetName = "Stress " + juce::String (++round);
                              processor.presetPath = "/presets/" + juce::String (round) + ".ovpreset";
                              processor.presetId = round;
                              processor.preDistortionSelected = (round % 2) == 0;

                              const auto saved = stateOf (processor);
                              if (!holdsEveryField (saved))
                                  lostStateFields.fetch_add (1);

                              processor.presetName = "changed";
                              processor.presetId = -1;
                              processor.setStateInformation (saved.getData(), (int) saved.getSize());

                              if (processor.presetName != "Stress " + juce::String (round) ||
                                  processor.presetPath != "/presets/" + juce::String (round) + ".ovpreset" ||
                                  processor.presetId != round || processor.preDistortionSelected != ((round % 2) == 0))
                                  wrongRestores.fetch_add (1);
                          });

    Worker editorTimer (stop,
                        [&]
                        {
                            for (auto* band : {&processor.lowVisualizerData, &processor.midVisualizerData,
                                               &processor.highVisualizerData})
                                for (auto* level : {&band->inputLevel, &band->outputLevel})
                                    if (std::isnan (level->exchange (-80.0f)))
                                        badLevels.fetch_add (1);

                            for (auto* negative : {&processor.preLevelNegative, &processor.postLevelNegative})
                                if (!(negative->load() >= -1.0f && negative->load() <= 0.0f))
                                    badLevels.fetch_add (1);

                            for (auto* positive : {&processor.preLevelPositive, &processor.postLevelPositive})
                                if (!(positive->load() >= 0.0f && positive->load() <= 1.0f))
                                    badLevels.fetch_add (1);

                            if (!processor.hasBeenPrepared.load())
                                badLevels.fetch_add (1);

                            std::this_thread::sleep_for (std::chrono::milliseconds (2));
                        });

    Worker oversampling (stop,
                         [&, round = 0]() mutable
                         {
                             auto* mode = processor.apvts.getParameter (ID::oversampleMode);
                             mode->beginChangeGesture();
                             mode->setValueNotifyingHost (mode->convertTo0to1 ((float) (++round % 3)));
                             mode->endChangeGesture();
                             std::this_thread::sleep_for (std::chrono::milliseconds (100));
                         });

    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    stop = true;

    for (auto* worker : {&audio, &automation, &messageThread, &editorTimer, &oversampling})
        worker->thread.join();

    RecordProperty ("audioBlocks", std::to_string (audio.rounds.load()));
    RecordProperty ("parameterChanges", std::to_string (automation.rounds.load()));
    RecordProperty ("stateRoundTrips", std::to_string (messageThread.rounds.load()));
    RecordProperty ("editorFrames", std::to_string (editorTimer.rounds.load()));
    RecordProperty ("oversamplingChanges", std::to_string (oversampling.rounds.load()));
    std::cout << "[ stress   ] " << audio.rounds.load() << " audio blocks, " << automation.rounds.load()
              << " parameter changes, " << messageThread.rounds.load() << " state round trips, "
              << editorTimer.rounds.load() << " editor frames, " << oversampling.rounds.load()
              << " oversampling changes" << std::endl;

    // Every thread must have had its turns, or the run looked at nothing.
    EXPECT_GT (audio.rounds.load(), 0);
    EXPECT_GT (automation.rounds.load(), 0);
    EXPECT_GT (messageThread.rounds.load(), 0);
    EXPECT_GT (editorTimer.rounds.load(), 0);
    EXPECT_GT (oversampling.rounds.load(), 0);
    EXPECT_EQ (nonFiniteSamples.load(), 0);
    EXPECT_EQ (lostStateFields.load(), 0);
    EXPECT_EQ (wrongRestores.load(), 0);
    EXPECT_EQ (badLevels.load(), 0);

    const auto expected = expectedLatency (processor);
    EXPECT_EQ (reportedLatencyOnceSettled (processor, expected), expected);
    EXPECT_EQ (processor.oversamplingLatency.load() + processor.linearPhaseLatency.load(), expected);

    // The final state restores every value the engine works with into a fresh instance.
    const auto finalState = stateOf (processor);
    DovrelAudioProcessor restored;
    restored.setStateInformation (finalState.getData(), (int) finalState.getSize());
    for (auto* parameter : parameters)
    {
        const auto& id = parameter->getParameterID();
        EXPECT_EQ (restored.apvts.getRawParameterValue (id)->load(), processor.apvts.getRawParameterValue (id)->load())
            << id;
    }
}

// Two threads change latency parameters at the same moment, round after round, as a
// host's automation and the editor can; once both are done the reported latency must
// be that of the values they left, whichever finished last.
TEST (ThreadStress, SimultaneousLatencyChangesEndWithTheLatencyOfTheFinalValues)
{
    const auto seconds = secondsFromEnvironment ("DOVREL_STRESS_SECONDS", 4.0) / 2.0;

    EngineHarness engine;
    auto& processor = engine.processor;
    engine.prepare (44100.0, 256);
    engine.set (ID::linearPhase, 1.0f);

    struct Change
    {
        const char* id;
        float first, second;
    };

    // Each pair touches parameters that the other's latency figure reads.
    const std::pair<Change, Change> pairs[] = {
        {{ID::linearPhase, 0.0f, 1.0f}, {ID::numBands, 1.0f, 3.0f}},
        {{ID::bypassLow, 0.0f, 1.0f}, {ID::numBands, 3.0f, 1.0f}},
        {{ID::oversampleMode, 1.0f, 2.0f}, {ID::oversampleMode, 2.0f, 0.0f}},
        {{ID::bypassHigh, 1.0f, 0.0f}, {ID::linearPhase, 1.0f, 0.0f}},
    };

    engine.set (ID::bypassMid, 1.0f);
    engine.set (ID::bypassHigh, 1.0f);

    SpinBarrier start (3), done (3);
    std::atomic<bool> stop{false};
    std::atomic<int> pairIndex{0}, round{0};

    const auto changer = [&] (bool firstOfPair)
    {
        return std::thread (
            [&, firstOfPair]
            {
                for (;;)
                {
                    start.arriveAndWait();
                    if (stop.load())
                        return;

                    const auto& pair = pairs[pairIndex.load()];
                    const auto& change = firstOfPair ? pair.first : pair.second;
                    auto* parameter = processor.apvts.getParameter (change.id);
                    const auto value = (round.load() % 2) == 0 ? change.first : change.second;
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

                    done.arriveAndWait();
                }
            });
    };

    auto first = changer (true);
    auto second = changer (false);

    const auto end = Clock::now() + std::chrono::duration<double> (seconds);
    int rounds = 0, wrong = 0;
    juce::String firstWrong;

    for (; Clock::now() < end; ++rounds)
    {
        pairIndex = (rounds / 2) % (int) std::size (pairs);
        round = rounds;
        start.arriveAndWait();
        done.arriveAndWait();

        // The figures both threads left must be those of the final values at once; the
        // host hears of them from the message thread, which is this one.
        const auto expected = expectedLatency (processor);
        const auto recorded = processor.oversamplingLatency.load() + processor.linearPhaseLatency.load();
        const auto reported = reportedLatencyOnceSettled (processor, expected);
        if (recorded != expected || reported != expected)
        {
            if (wrong++ == 0)
                firstWrong = juce::String (pairs[pairIndex.load()].first.id) + " with " +
                             pairs[pairIndex.load()].second.id + ": recorded " + juce::String (recorded) +
                             ", reported " + juce::String (reported) + ", expected " + juce::String (expected);
        }
    }

    stop = true;
    start.arriveAndWait();
    first.join();
    second.join();

    std::cout << "[ stress   ] " << rounds << " rounds of simultaneous latency changes, " << wrong
              << " ended with a wrong latency" << std::endl;
    RecordProperty ("rounds", rounds);
    EXPECT_EQ (wrong, 0) << "first: " << firstWrong;

    // Each pair of changes, in both orders of values, at least once; fewer rounds
    // checked too little to count as a pass.
    const auto minimumRounds = 2 * (int) std::size (pairs);
    EXPECT_GE (rounds, minimumRounds) << "the run was too short to change each pair both ways";
}

namespace
{
/** Linear-phase crossovers sweeping while the band split stops and starts, in host
    blocks of 441 and of random odd sizes up to 4096, at 1x and 2x, on two and three
    channels: the hand-over sweep of the unit tests, here with the real design service
    thread. Returns the hand-overs that found a slot still held by a convolver. */
int sweepWithTheDesignService (int oversampleMode, int channels, bool oddSizes, Clock::time_point until, long& blocks)
{
    constexpr double rate = 44100.0;
    constexpr int maximumBlock = 4096;

    Dovrel::DovrelEngine engine;
    Dovrel::ParameterSnapshot p;
    p.oversampleMode = oversampleMode;
    p.linearPhase = true;
    engine.setParameters (p);
    engine.prepare (rate, maximumBlock, channels);

    juce::AudioBuffer<float> buffer (channels, maximumBlock);
    juce::Random random (oversampleMode * 10 + channels);
    long position = 0;

    for (long index = 0; Clock::now() < until; ++index, ++blocks)
    {
        const auto size = oddSizes ? 1 + 2 * random.nextInt (maximumBlock / 2) : 441;
        const auto stopped = index % 9 >= 7;
        p.bypass = {stopped, stopped, stopped};
        p.lowBandCutoff = 0.1f + 0.4f * (float) std::abs (std::fmod ((double) position / 30000.0, 2.0) - 1.0);
        p.highBandCutoff = 0.5f + 0.45f * (float) std::abs (std::fmod ((double) position / 22000.0, 2.0) - 1.0);
        engine.setParameters (p);

        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, size);
        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < size; ++n)
                block.setSample (c, n, 0.5f * random.nextFloat() - 0.25f);

        engine.process (block);
        position += size;
    }

    const auto& splitter = engine.activeChain().getSplitter();
    return splitter.getLowFir().getNumOwnershipViolations() + splitter.getHighFir().getNumOwnershipViolations();
}
} // namespace

// The design service's thread makes the FIRs while the audio thread crossfades them in
// and other engines join and leave the service: under ThreadSanitizer this must show
// no data race, and no slot may change hands while a convolver holds it.
TEST (ThreadStress, LinearPhaseSweepsWithTheSharedDesignServiceLeaveNoRace)
{
    const auto seconds = secondsFromEnvironment ("DOVREL_STRESS_SECONDS", 4.0) / 2.0;

    struct Setting
    {
        int oversampleMode, channels;
        bool oddSizes;
    };
    const Setting settings[] = {{0, 2, false}, {0, 2, true}, {1, 2, true}, {0, 3, true}, {1, 3, false}};

    // Another engine joins and leaves the service the whole time, as instances of a
    // session are prepared and released while one plays.
    std::atomic<bool> stop{false};
    Worker neighbour (stop,
                      [engine = std::make_shared<Dovrel::DovrelEngine>()]
                      {
                          Dovrel::ParameterSnapshot p;
                          p.linearPhase = true;
                          engine->setParameters (p);
                          engine->prepare (44100.0, 512, 2);
                          engine->releaseResources();
                      });

    long blocks = 0;
    for (const auto& setting : settings)
    {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration> (
                                              std::chrono::duration<double> (seconds / std::size (settings)));
        EXPECT_EQ (
            sweepWithTheDesignService (setting.oversampleMode, setting.channels, setting.oddSizes, until, blocks), 0)
            << "oversampling mode " << setting.oversampleMode << ", " << setting.channels << " channels";
    }

    stop = true;
    neighbour.thread.join();
    std::cout << "[ stress   ] " << blocks << " linear-phase sweep blocks, " << neighbour.rounds.load()
              << " joins and leaves of the design service" << std::endl;
    EXPECT_GT (blocks, 0);
}

// Linear phase chosen on the message thread while the audio thread plays in IIR: the
// message thread makes every chain's FIRs, convolvers and delay lines and joins the
// design service while blocks run, round after round from a fresh preparation. Under
// ThreadSanitizer this must show no data race; in every build the output stays finite
// and, once made, linear phase plays with its latency.
TEST (ThreadStress, LinearPhaseMadeWhileTheAudioPlaysLeavesNoRace)
{
    const auto seconds = secondsFromEnvironment ("DOVREL_STRESS_SECONDS", 4.0) / 2.0;
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds));

    EngineHarness engine;
    auto& processor = engine.processor;
    auto* linearPhase = processor.apvts.getParameter (ID::linearPhase);
    auto* oversampling = processor.apvts.getParameter (ID::oversampleMode);
    long rounds = 0, blocks = 0, nonFinite = 0, wrongLatencies = 0;

    for (juce::Random random (3); Clock::now() < until; ++rounds)
    {
        linearPhase->setValueNotifyingHost (0.0f);
        oversampling->setValueNotifyingHost ((float) (rounds % 3) / 2.0f);
        engine.prepare (44100.0, 64);

        std::atomic<bool> stop{false};
        Worker audio (stop,
                      [&, buffer = juce::AudioBuffer<float> (2, 64), midi = juce::MidiBuffer(),
                       noise = juce::Random (rounds)]() mutable
                      {
                          for (int c = 0; c < 2; ++c)
                              for (int n = 0; n < 64; ++n)
                                  buffer.setSample (c, n, noise.nextFloat() - 0.5f);
                          processor.processBlock (buffer, midi);
                          for (int c = 0; c < 2; ++c)
                              for (int n = 0; n < 64; ++n)
                                  nonFinite += std::isfinite (buffer.getSample (c, n)) ? 0 : 1;
                      });

        std::this_thread::sleep_for (std::chrono::milliseconds (random.nextInt (20)));
        linearPhase->setValueNotifyingHost (1.0f);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        stop = true;
        audio.thread.join();
        blocks += audio.rounds.load();

        if (!processor.getEngine().isLinearPhasePrepared() ||
            processor.getLatencySamples() != processor.getEngine().latencyFor (processor.readParameters()))
            ++wrongLatencies;
    }

    std::cout << "[ stress   ] " << rounds << " rounds of linear phase made while " << blocks << " blocks played"
              << std::endl;
    EXPECT_GT (rounds, 0);
    EXPECT_EQ (nonFinite, 0);
    EXPECT_EQ (wrongLatencies, 0);
}
