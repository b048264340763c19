#include "dsp/BandSplitter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Dovrel;

namespace
{
constexpr int slope12 = 0, slope24 = 1;

std::vector<float> noise (int length)
{
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v ((size_t) length);
    for (auto& s : v)
        s = dist (rng);
    return v;
}

// Splits one channel, three bands, at the default crossovers. The buffer spans a
// whole convolver block even at 8x, so linear-phase figures include the FFT bursts.
void splitSample (benchmark::State& state, float processingRate, int slope, bool linearPhase)
{
    BandSplitter splitter;
    splitter.reset (processingRate, 44100.0f, 1);
    splitter.updateFilters (88.3f, 2500.0f, slope, 3, linearPhase);

    const auto input = noise (16384);
    float bands[3]{};

    for (auto _ : state)
        for (auto x : input)
        {
            splitter.splitSample (0, x, bands);
            benchmark::DoNotOptimize (bands);
        }

    state.counters["per_sample"] = benchmark::Counter (
        (double) input.size(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The audio-thread burst when a cutoff moves in linear-phase mode: one FIR design
// and, per channel, one convolver load.
void linearPhaseCutoffChange (benchmark::State& state, float processingRate)
{
    BandSplitter splitter;
    splitter.reset (processingRate, 44100.0f, 2);
    splitter.updateFilters (88.3f, 2500.0f, slope24, 3, true);

    bool toggle = false;
    for (auto _ : state)
    {
        toggle = !toggle;
        splitter.updateFilters (toggle ? 90.0f : 88.3f, 2500.0f, slope24, 3, true);
    }
}
} // namespace

BENCHMARK_CAPTURE (splitSample, iir24_44k1, 44100.0f, slope24, false);
BENCHMARK_CAPTURE (splitSample, iir12_44k1, 44100.0f, slope12, false);
BENCHMARK_CAPTURE (splitSample, linearPhase_44k1, 44100.0f, slope24, true);
BENCHMARK_CAPTURE (splitSample, iir24_352k8, 352800.0f, slope24, false);
BENCHMARK_CAPTURE (splitSample, iir12_352k8, 352800.0f, slope12, false);
BENCHMARK_CAPTURE (splitSample, linearPhase_352k8, 352800.0f, slope24, true);

BENCHMARK_CAPTURE (linearPhaseCutoffChange, at_44k1, 44100.0f)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (linearPhaseCutoffChange, at_352k8, 352800.0f)->Unit (benchmark::kMicrosecond);
