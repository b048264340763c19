#include "dsp/BandSplitter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Dovrel;

namespace BandSplitterBench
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

// Splits a channel pair, three bands, at the default crossovers, in the engine's
// pieces of 256 frames. The buffer spans a whole convolver block even at 8x, so
// linear-phase figures include the FFT bursts.
void splitPair (benchmark::State& state, float processingRate, int slope, bool linearPhase)
{
    BandSplitter splitter;
    splitter.reset (processingRate, 44100.0f, 2);
    splitter.updateFilters (88.3f, 2500.0f, slope, 3, linearPhase);

    const auto left = noise (16384), right = noise (16384);
    std::vector<BandFrame> frames (256);
    const auto kernels = LaneKernels::best();

    for (auto _ : state)
        for (size_t start = 0; start < left.size(); start += frames.size())
        {
            splitter.splitPair (kernels, 0, left.data() + start, right.data() + start, (int) frames.size(),
                                frames.data());
            benchmark::DoNotOptimize (frames.data());
        }

    state.counters["per_sample"] = benchmark::Counter (
        (double) left.size(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

BENCHMARK_CAPTURE (splitPair, iir24_44k1, 44100.0f, slope24, false);
BENCHMARK_CAPTURE (splitPair, iir12_44k1, 44100.0f, slope12, false);
BENCHMARK_CAPTURE (splitPair, linearPhase_44k1, 44100.0f, slope24, true);
BENCHMARK_CAPTURE (splitPair, iir24_352k8, 352800.0f, slope24, false);
BENCHMARK_CAPTURE (splitPair, iir12_352k8, 352800.0f, slope12, false);
BENCHMARK_CAPTURE (splitPair, linearPhase_352k8, 352800.0f, slope24, true);

BENCHMARK_CAPTURE (linearPhaseCutoffChange, at_44k1, 44100.0f)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (linearPhaseCutoffChange, at_352k8, 352800.0f)->Unit (benchmark::kMicrosecond);
} // namespace BandSplitterBench
