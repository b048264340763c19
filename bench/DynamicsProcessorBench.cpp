/*
 * Times the per-sample envelope detector and the engine's lane-based gain computer for three bands
 * of a channel pair, each over one 4096-sample program at 48 kHz. makeProgram builds the shared
 * input, a tone whose level swells across the whole dynamic range, so one block reaches every part
 * of the detector and gain curves. Each benchmark prepares its processors outside the timed loop,
 * runs the whole block per iteration, then calls setPerSampleCounter to report cost per sample.
 */
#include <benchmark/benchmark.h>

#include "dsp/DynamicsProcessor.h"
#include "dsp/simd/LaneKernels.h"
#include "engine/DynamicsLanes.h"

#include <cmath>
#include <vector>

using namespace Dovrel;

namespace DynamicsProcessorBench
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
        // The exponent runs from 0 down to -3.5 and back once per block, so the amplitude spans 1
        // to about 3.2e-4, which is 0 to -70 dBFS.
        const auto swell = std::pow (10.0, -3.5 * (0.5 + 0.5 * std::sin (2.0 * 3.14159265 * n / blockSize)));
        samples[(size_t) n] = (float) (swell * std::sin (2.0 * 3.14159265 * 220.0 * n / sampleRate));
    }
    return samples;
}

/** Reports time per sample alongside time per block. */
void setPerSampleCounter (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    // An invariant rate of blockSize per iteration, inverted, reads as seconds per sample rather
    // than samples per second.
    state.counters["per_sample"] = benchmark::Counter (
        (double) blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

static void EnvelopeDetectorProcessSample (benchmark::State& state)
{
    const auto input = makeProgram();
    OV::EnvelopeDetector detector;
    detector.prepare (sampleRate, 4.78f, 28.2f, true, true);

    for (auto _ : state)
    {
        // Summing the outputs keeps every processSample call live, so none can be optimised away.
        auto sum = 0.0f;
        for (const auto x : input)
            sum += detector.processSample (x);
        benchmark::DoNotOptimize (sum);
    }

    setPerSampleCounter (state);
}
BENCHMARK (EnvelopeDetectorProcessSample);

/** The three bands of a channel pair through the lanes, the engine's gain computer.
    Argument: 0 = level between the thresholds, 1 = always outside them (log and exp),
    2 = a swelling tone crossing both thresholds, 3 = bypassed. */
static void DynamicsLanesProcess (benchmark::State& state)
{
    const auto input = makeProgram();
    const auto mode = state.range (0);

    BandSettings settings;
    DynamicsProcessor low (&settings), mid (&settings), high (&settings);

    const auto& tuning = DynamicsProcessor::lowBand;
    // Mode 0 puts the whole -70 to 0 dBFS swell between the thresholds, mode 1 sets both to 0 dB,
    // and modes 2 and 3 use -40 and -15 dB, which the swell crosses.
    settings.thresholdBottom = mode == 0 ? -80.0f : (mode == 1 ? 0.0f : -40.0f);
    settings.thresholdTop = mode == 0 ? 0.0f : (mode == 1 ? 0.0f : -15.0f);
    settings.bypass = mode == 3;
    settings.detectorGainDb = tuning.detectorGainDbFor (false);
    settings.outputOffsetDb = tuning.outputOffsetDbFor (false);
    for (auto* processor : {&low, &mid, &high})
    {
        processor->reset (sampleRate, 2, tuning.attackMsFor (0.1f), tuning.releaseMsFor (0.1f));
        processor->setRatios (tuning.ratioBottom, tuning.ratioTop, tuning.expansionRatioBottom,
                              tuning.expansionRatioTop);
        processor->configure();
    }

    const auto kernels = LaneKernels::best();
    const std::vector<float> ones ((size_t) blockSize, 1.0f);
    std::vector<BandFrame> frames ((size_t) blockSize);

    for (auto _ : state)
    {
        // Refilled every iteration, so each pass sees the same input whatever the previous call
        // left in frames; six lanes carry the tone with alternating sign and the last two stay
        // zero.
        for (size_t n = 0; n < frames.size(); ++n)
        {
            const auto x = input[n];
            frames[n].lanes = {x, -x, x, -x, x, -x, 0.0f, 0.0f};
        }
        const auto peaks = DynamicsLanes::process (kernels, {&low, &mid, &high}, 0, true, frames.data(), blockSize,
                                                   ones.data(), {ones.data(), ones.data(), ones.data()});
        benchmark::DoNotOptimize (peaks);
        benchmark::DoNotOptimize (frames.data());
    }

    setPerSampleCounter (state);
}
BENCHMARK (DynamicsLanesProcess)->ArgName ("mode")->DenseRange (0, 3);
} // namespace DynamicsProcessorBench
