#include <benchmark/benchmark.h>

#include "engine/DovrelEngine.h"

#include <chrono>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// The engine on its own, as the plug-in drives it: one parameter snapshot, then blocks.
struct Engine
{
    Engine (int oversampleMode, bool linearPhase, int numBands)
    {
        ParameterSnapshot parameters;
        parameters.oversampleMode = oversampleMode;
        parameters.linearPhase = linearPhase;
        parameters.numBands = numBands;
        parameters.preDist = 0.3f;
        parameters.postDist = 0.3f;
        engine.setParameters (parameters);
        engine.prepare (sampleRate, blockSize, 2);

        juce::Random random (1);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                signal.setSample (c, n, 0.5f * (random.nextFloat() - 0.5f));
    }

    void processOneBlock()
    {
        buffer.makeCopyOf (signal, true);
        engine.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    DovrelEngine engine;
    juce::AudioBuffer<float> signal{2, blockSize}, buffer{2, blockSize};
};

// Audio seconds processed per CPU second ("x realtime"), stereo at 44.1 kHz.
void BM_Engine (benchmark::State& state)
{
    Engine engine ((int) state.range (0), state.range (1) != 0, (int) state.range (2));

    for (auto _ : state)
        engine.processOneBlock();

    state.counters["x_realtime"] =
        benchmark::Counter ((double) state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate);
}

// The longest single block in linear-phase mode, where the crossover's FFT work
// arrives in bursts rather than evenly.
void BM_EngineWorstBlockLinearPhase (benchmark::State& state)
{
    Engine engine ((int) state.range (0), true, 3);

    // The first block after preparation designs the filters and touches every buffer for
    // the first time; it is reported on its own, the steady worst case separately.
    const auto timeOneBlock = [&engine]
    {
        const auto start = std::chrono::steady_clock::now();
        engine.processOneBlock();
        return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
    };
    state.counters["first_block_us"] = timeOneBlock();
    for (int block = 0; block < 16; ++block)
        engine.processOneBlock();

    double worstMicroseconds = 0.0;

    for (auto _ : state)
        worstMicroseconds = std::max (worstMicroseconds, timeOneBlock());

    state.counters["worst_block_us"] = worstMicroseconds;
    state.counters["block_budget_us"] = 1.0e6 * blockSize / sampleRate;
}
} // namespace

BENCHMARK (BM_Engine)
    ->ArgNames ({"oversample", "linear", "bands"})
    ->ArgsProduct ({{0, 1, 2}, {0, 1}, {1, 3}})
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EngineWorstBlockLinearPhase)
    ->ArgNames ({"oversample"})
    ->Arg (0)
    ->Arg (2)
    ->Iterations (2000)
    ->Unit (benchmark::kMicrosecond);
