#include "DSP/Convolver.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// One convolver with full-length taps; the buffer covers several blocks, so the
// figure averages the per-block FFT bursts over the samples.
void convolverProcess (benchmark::State& state)
{
    const auto fftSize = (int) state.range (0);
    const auto blockSize = fftSize / 2;

    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> taps ((size_t) blockSize), input ((size_t) (4 * blockSize));
    for (auto& t : taps)
        t = dist (rng);
    for (auto& x : input)
        x = dist (rng);

    OV::Convolver convolver (fftSize);
    convolver.loadImpulseResponse (taps.data (), blockSize);

    for (auto _ : state)
        for (auto x : input)
            benchmark::DoNotOptimize (convolver.process (x));

    state.counters["per_sample"] = benchmark::Counter (
        (double) input.size (), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

// 2048 and 16384 are the splitter's sizes at 44.1 kHz and at 8x 44.1 kHz.
BENCHMARK (convolverProcess)->Arg (2048)->Arg (16384);
