#pragma once

#include "EngineHarness.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

using namespace Dovrel;

/** The delay, in host samples, of an impulse through a fresh plug-in with these
    settings: measured at the output, not computed from the latency rule. Each
    combination is measured once. */
inline int measuredDelay (double sampleRate, int oversampleMode, bool linearPhase, int numBands, bool allBandsBypassed)
{
    namespace ID = ParameterIDs;
    using Key = std::tuple<double, int, bool, int, bool>;
    static std::map<Key, int> measured;
    static std::mutex lock;

    // Minimum-phase crossovers add no delay, but smear an impulse's peak; with one band
    // the oversampler's delay shows alone.
    if (!linearPhase)
        numBands = 1;

    const Key key{sampleRate, oversampleMode, linearPhase, numBands, allBandsBypassed};
    const std::lock_guard<std::mutex> guard (lock);
    if (const auto found = measured.find (key); found != measured.end())
        return found->second;

    EngineHarness engine;
    engine.set (ID::oversampleMode, (float) oversampleMode);
    engine.set (ID::linearPhase, linearPhase ? 1.0f : 0.0f);
    engine.set (ID::numBands, (float) numBands);
    engine.set (ID::depth, 0.0f);
    for (const auto* bypass : {ID::bypassLow, ID::bypassMid, ID::bypassHigh})
        engine.set (bypass, allBandsBypassed ? 1.0f : 0.0f);
    engine.prepare (sampleRate, 512);

    constexpr int impulseAt = 64;
    const auto length = (int) sampleRate / 2 + 4096;
    const auto output = engine.run (makeSignal (2, length, [] (int, int n) { return n == impulseAt ? 0.5f : 0.0f; }));

    int peakAt = 0;
    for (int n = 0; n < length; ++n)
        if (std::abs (output.getSample (0, n)) > std::abs (output.getSample (0, peakAt)))
            peakAt = n;

    return measured[key] = peakAt - impulseAt;
}

/** The latency the plug-in must report for the parameter values it holds now: the
    measured delay of an impulse through the same settings. */
inline int expectedLatency (DovrelAudioProcessor& processor)
{
    namespace ID = ParameterIDs;
    const auto value = [&processor] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
    const auto allBypassed =
        value (ID::bypassLow) != 0.0f && value (ID::bypassMid) != 0.0f && value (ID::bypassHigh) != 0.0f;

    return measuredDelay (processor.getEngine().getHostSampleRate(), (int) value (ID::oversampleMode),
                          value (ID::linearPhase) != 0.0f, (int) value (ID::numBands), allBypassed);
}

/** The latency the host sees once the message thread has had its turn: changes made on
    other threads reach the host from there, a few milliseconds later. */
inline int reportedLatencyOnceSettled (DovrelAudioProcessor& processor, int expected)
{
    for (int wait = 0; wait < 200 && processor.getLatencySamples() != expected; ++wait)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return processor.getLatencySamples();
}

/** Seconds from an environment variable, or the fallback when it is unset or unreadable. */
inline double secondsFromEnvironment (const char* name, double fallback)
{
    const auto text = juce::SystemStats::getEnvironmentVariable (name, {});
    const auto seconds = text.getDoubleValue();
    return seconds > 0.0 ? seconds : fallback;
}
