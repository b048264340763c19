#include <benchmark/benchmark.h>

#include "dsp/DynamicsProcessor.h"

#include <atomic>
#include <cmath>
#include <vector>

using namespace Dovrel;

namespace
{
constexpr int blockSize = 4096;
constexpr float sampleRate = 48000.0f;

/** A 220 Hz tone whose level swells between about -70 and 0 dBFS, so the detector
    moves through every region of the curve. */
std::vector<float> makeProgram()
{
    std::vector<float> samples (blockSize);
    for (int n = 0; n < blockSize; ++n)
    {
        const auto swell = std::pow (10.0, -3.5 * (0.5 + 0.5 * std::sin (2.0 * 3.14159265 * n / blockSize)));
        samples[(size_t) n] = (float) (swell * std::sin (2.0 * 3.14159265 * 220.0 * n / sampleRate));
    }
    return samples;
}

/** Reports time per sample alongside time per block. */
void setPerSampleCounter (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["per_sample"] = benchmark::Counter (
        (double) blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Like the processor's meters: raise a peak held in an atomic.
void raisePeak (std::atomic<float>& peak, float value)
{
    if (value > peak.load (std::memory_order_relaxed))
        peak.store (value, std::memory_order_relaxed);
}
} // namespace

static void EnvelopeDetectorProcessSample (benchmark::State& state)
{
    const auto input = makeProgram();
    OV::EnvelopeDetector detector;
    detector.prepare (sampleRate, 4.78f, 28.2f, true, true);

    for (auto _ : state)
    {
        auto sum = 0.0f;
        for (const auto x : input)
            sum += detector.processSample (x);
        benchmark::DoNotOptimize (sum);
    }

    setPerSampleCounter (state);
}
BENCHMARK (EnvelopeDetectorProcessSample);

/** Argument: 0 = level between the thresholds, 1 = always outside them (log and exp),
    2 = a swelling tone crossing both thresholds, 3 = bypassed. */
static void DynamicsProcessorProcess (benchmark::State& state)
{
    const auto input = makeProgram();
    const auto mode = state.range (0);

    std::atomic<float> inputPeak{-80.0f}, outputPeak{-80.0f};
    BandSettings settings;
    DynamicsProcessor processor (
        &settings, [&] (float db) { raisePeak (inputPeak, db); }, [&] (float db) { raisePeak (outputPeak, db); });

    const auto& tuning = DynamicsProcessor::lowBand;
    processor.reset (sampleRate, 1, tuning.attackMsFor (0.1f), tuning.releaseMsFor (0.1f));
    processor.setRatios (tuning.ratioBottom, tuning.ratioTop, tuning.expansionRatioBottom, tuning.expansionRatioTop);

    settings.thresholdBottom = mode == 0 ? -80.0f : (mode == 1 ? 0.0f : -40.0f);
    settings.thresholdTop = mode == 0 ? 0.0f : (mode == 1 ? 0.0f : -15.0f);
    settings.bypass = mode == 3;
    settings.detectorGainDb = tuning.detectorGainDbFor (false);
    settings.outputOffsetDb = tuning.outputOffsetDbFor (false);
    processor.configure();

    for (auto _ : state)
    {
        auto sum = 0.0f;
        for (const auto x : input)
            sum += processor.process (x, 0);
        benchmark::DoNotOptimize (sum);
    }

    setPerSampleCounter (state);
}
BENCHMARK (DynamicsProcessorProcess)->ArgName ("mode")->DenseRange (0, 3);
