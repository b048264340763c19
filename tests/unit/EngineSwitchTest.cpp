#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EngineHarness.h"
#include "LockCounter.h"
#include "parameters/ParameterIDs.h"

#include <string>
#include <vector>

using namespace Dovrel;

namespace ID = ParameterIDs;

namespace EngineSwitchTest
{
struct Setting
{
    const char* id;
    float value;
};

std::string describe (const std::vector<Setting>& settings)
{
    std::string text;
    for (const auto& s : settings)
        text += std::string (s.id) + "=" + std::to_string (s.value) + " ";
    return text;
}

void apply (EngineHarness& engine, const std::vector<Setting>& settings)
{
    for (const auto& s : settings)
        engine.set (s.id, s.value);
}

// A switch, and the settings it starts from.
struct SwitchCase
{
    std::vector<Setting> from, to;
};

std::vector<SwitchCase> switchCases()
{
    std::vector<SwitchCase> cases;
    const auto both = [&cases] (std::vector<Setting> from, std::vector<Setting> to)
    {
        cases.push_back ({from, to});
        cases.push_back ({to, from});
    };

    for (const float mode : {0.0f, 1.0f, 2.0f})
        for (const float other : {0.0f, 1.0f, 2.0f})
            if (mode != other)
                cases.push_back ({{{ID::oversampleMode, mode}}, {{ID::oversampleMode, other}}});

    both ({{ID::linearPhase, 0.0f}}, {{ID::linearPhase, 1.0f}});
    both ({{ID::softerMultibandSlope, 0.0f}}, {{ID::softerMultibandSlope, 1.0f}});
    for (const float bands : {1.0f, 2.0f})
        both ({{ID::numBands, bands}}, {{ID::numBands, 3.0f}});
    both ({{ID::numBands, 1.0f}}, {{ID::numBands, 2.0f}});

    for (const auto* id : {ID::bypassLow, ID::bypassMid, ID::bypassHigh, ID::soloLow, ID::soloMid, ID::soloHigh,
                           ID::expansionLow, ID::bypassAll})
        both ({{id, 0.0f}}, {{id, 1.0f}});

    both ({{ID::bypassLow, 0.0f}, {ID::bypassMid, 0.0f}, {ID::bypassHigh, 0.0f}},
          {{ID::bypassLow, 1.0f}, {ID::bypassMid, 1.0f}, {ID::bypassHigh, 1.0f}});

    // Several at once, as a preset load does.
    both ({{ID::oversampleMode, 0.0f}, {ID::linearPhase, 0.0f}, {ID::numBands, 1.0f}},
          {{ID::oversampleMode, 2.0f}, {ID::linearPhase, 1.0f}, {ID::numBands, 3.0f}});
    both ({{ID::oversampleMode, 1.0f}, {ID::linearPhase, 1.0f}, {ID::bypassAll, 0.0f}},
          {{ID::oversampleMode, 0.0f}, {ID::linearPhase, 0.0f}, {ID::bypassAll, 1.0f}});
    return cases;
}

/** Runs test once from every oversampling factor and crossover kind, with an engine
    prepared at 44.1 kHz in blocks of 256 that has played the block of noise it is
    given, so that every switch finds the chain running. */
template <typename Test> void fromEveryBaseMode (Test&& test)
{
    for (const float mode : {0.0f, 1.0f, 2.0f})
        for (const float linearPhase : {0.0f, 1.0f})
        {
            SCOPED_TRACE (::testing::Message() << "base mode " << mode << " linear phase " << linearPhase);
            EngineHarness engine;
            engine.setBusy (mode, linearPhase);
            engine.prepare (44100.0, 256);

            auto buffer = noiseSignal (2, 256, 0.5f);
            juce::MidiBuffer midi;
            engine.processor.processBlock (buffer, midi);
            test (engine, buffer, midi);
        }
}

// Every switch a user or host can make during playback, in both directions, from
// every oversampling factor and crossover kind: the block that sees it neither
// allocates nor frees, takes no lock, and waits for and wakes no thread.
TEST (EngineSwitches, NoSwitchAllocatesOrLocks)
{
    const auto cases = switchCases();

    fromEveryBaseMode (
        [&] (EngineHarness& engine, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
        {
            for (const auto& c : cases)
                for (const auto* settings : {&c.from, &c.to})
                {
                    apply (engine, *settings);

                    ScopedAllocationCounter allocations;
                    ScopedLockCounter locks;
                    engine.processor.processBlock (buffer, midi);
                    const auto allocated = allocations.count();
                    const auto locked = locks.count();

                    EXPECT_EQ (allocated, 0u) << describe (*settings);
                    EXPECT_EQ (locked, 0u) << describe (*settings);
                }
        });
}

// The same switches while the host bypasses the plug-in, which keeps the engine
// running underneath and follows its latency, and the host's bypass itself switched
// on and off: nothing on the heap, no lock, no wait or wake-up, no system call.
TEST (EngineSwitches, UnderTheHostsBypassNoSwitchTouchesTheHeapLocksOrWakes)
{
    const auto cases = switchCases();

    fromEveryBaseMode (
        [&] (EngineHarness& engine, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
        {
            const auto expectNothingInABlock = [&] (bool hostBypassed, const std::string& what)
            {
                std::size_t heap = 0, synchronisation = 0, systemCalls = 0;
                {
                    const ScopedAllocationCounter heapCounter;
                    const ScopedLockCounter synchronisationCounter;
                    const ScopedSystemCallCounter systemCallCounter;
                    if (hostBypassed)
                        engine.processor.processBlockBypassed (buffer, midi);
                    else
                        engine.processor.processBlock (buffer, midi);
                    heap = heapCounter.count();
                    synchronisation = synchronisationCounter.count();
                    systemCalls = systemCallCounter.count();
                }
                EXPECT_EQ (heap, 0u) << what;
                EXPECT_EQ (synchronisation, 0u) << what;
                EXPECT_EQ (systemCalls, 0u) << what;
            };

            expectNothingInABlock (true, "host bypass on");
            for (const auto& c : cases)
                for (const auto* settings : {&c.from, &c.to})
                {
                    apply (engine, *settings);
                    expectNothingInABlock (true, describe (*settings));
                }
            expectNothingInABlock (false, "host bypass off");
        });
}

struct StaleCase
{
    const char* name;
    std::vector<Setting> loud; // the mode that runs on loud noise
    std::vector<Setting> away; // the switch that stops part of the chain
    std::vector<Setting> back; // the switch that brings it back, after silence
};

std::vector<StaleCase> staleCases()
{
    return {
        {"linear phase on again", {{ID::linearPhase, 1.0f}}, {{ID::linearPhase, 0.0f}}, {{ID::linearPhase, 1.0f}}},
        {"IIR again", {{ID::linearPhase, 0.0f}}, {{ID::linearPhase, 1.0f}}, {{ID::linearPhase, 0.0f}}},
        {"bands un-bypassed, linear phase",
         {{ID::linearPhase, 1.0f}},
         {{ID::bypassLow, 1.0f}, {ID::bypassMid, 1.0f}, {ID::bypassHigh, 1.0f}},
         {{ID::bypassLow, 0.0f}, {ID::bypassMid, 0.0f}, {ID::bypassHigh, 0.0f}}},
        {"bands un-bypassed, IIR",
         {{ID::linearPhase, 0.0f}},
         {{ID::bypassLow, 1.0f}, {ID::bypassMid, 1.0f}, {ID::bypassHigh, 1.0f}},
         {{ID::bypassLow, 0.0f}}},
        {"1 to 3 bands, linear phase", {{ID::linearPhase, 1.0f}}, {{ID::numBands, 1.0f}}, {{ID::numBands, 3.0f}}},
        {"2 to 3 bands, linear phase", {{ID::linearPhase, 1.0f}}, {{ID::numBands, 2.0f}}, {{ID::numBands, 3.0f}}},
        {"1 to 3 bands, IIR", {}, {{ID::numBands, 1.0f}}, {{ID::numBands, 3.0f}}},
        {"12 to 24 dB/oct", {}, {{ID::softerMultibandSlope, 1.0f}}, {{ID::softerMultibandSlope, 0.0f}}},
        {"2x returns", {{ID::oversampleMode, 1.0f}}, {{ID::oversampleMode, 0.0f}}, {{ID::oversampleMode, 1.0f}}},
        {"8x returns", {{ID::oversampleMode, 2.0f}}, {{ID::oversampleMode, 1.0f}}, {{ID::oversampleMode, 2.0f}}},
        {"1x returns", {{ID::oversampleMode, 0.0f}}, {{ID::oversampleMode, 2.0f}}, {{ID::oversampleMode, 0.0f}}},
        {"8x returns with linear phase",
         {{ID::oversampleMode, 2.0f}, {ID::linearPhase, 1.0f}},
         {{ID::oversampleMode, 0.0f}},
         {{ID::oversampleMode, 2.0f}}},
    };
}

// Loud noise in one mode; a switch stops part of the chain; silence until all that
// still runs has died away; the switch back. What starts again must start from
// silence: the output after it is exactly zero, not what that part held.
TEST (EngineSwitches, NothingOlderThanTheSwitchComesOut)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512;

    for (const auto& c : staleCases())
    {
        EngineHarness engine;
        apply (engine, c.loud);
        engine.prepare (rate, block);

        engine.run (noiseSignal (2, (int) rate / 2, 0.9f));
        apply (engine, c.away);
        engine.run (noiseSignal (2, block * 4, 0.9f, 7));
        juce::AudioBuffer<float> quiet (2, (int) (rate * 2.0));
        quiet.clear();
        const auto before = engine.run (quiet);
        ASSERT_EQ (before.getMagnitude (0, before.getNumSamples() - block, block), 0.0f)
            << c.name << ": the running chain has not died away, so the test cannot tell";

        apply (engine, c.back);
        const auto after = engine.run (juce::AudioBuffer<float> (quiet));
        EXPECT_EQ (after.getMagnitude (0, 0, after.getNumSamples()), 0.0f) << c.name;
        EXPECT_EQ (after.getMagnitude (1, 0, after.getNumSamples()), 0.0f) << c.name;
    }
}
} // namespace EngineSwitchTest
