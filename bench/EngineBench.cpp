#include <benchmark/benchmark.h>

#include "engine/DovrelEngine.h"
#include "support/MusicLikeSignal.h"

#include <chrono>
#include <memory>
#include <vector>

using namespace Dovrel;

// The engine on its own, as the plug-in drives it, on music-like stereo material at
// 44.1 kHz. Counters: "x_realtime" = audio seconds per CPU second on one core;
// "worst_block_pct" = the longest single block of a pass over the material, as a
// share of that block's duration (the host's deadline).
namespace EngineBench
{
constexpr double sampleRate = 44100.0;
constexpr double materialSeconds = 20.0;

/** The modes users pick, each at default settings otherwise. */
struct Mode
{
    const char* name;
    int oversampleMode;
    bool linearPhase;
    int numBands;
};

constexpr Mode modes[] = {
    {"1x IIR 3 bands", 0, false, 3},         {"2x IIR 3 bands", 1, false, 3},
    {"8x IIR 3 bands", 2, false, 3},         {"1x linear phase 3 bands", 0, true, 3},
    {"2x linear phase 3 bands", 1, true, 3}, {"8x linear phase 3 bands", 2, true, 3},
    {"1x IIR 1 band", 0, false, 1},
};

const juce::AudioBuffer<float>& material()
{
    static const auto signal = makeMusicLikeSignal (sampleRate, materialSeconds);
    return signal;
}

struct Engine
{
    Engine (const Mode& mode, int blockSize) : block (2, blockSize)
    {
        ParameterSnapshot parameters;
        parameters.oversampleMode = mode.oversampleMode;
        parameters.linearPhase = mode.linearPhase;
        parameters.numBands = mode.numBands;
        engine.setParameters (parameters);
        engine.prepare (sampleRate, blockSize, 2);
    }

    /** The next block of the material (looping), processed. */
    void processNextBlock()
    {
        const auto& source = material();
        const auto size = block.getNumSamples();
        if (position + size > source.getNumSamples())
            position = 0;
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, source, c, position, size);
        position += size;

        engine.process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    int blocksPerPass() const { return material().getNumSamples() / block.getNumSamples(); }

    DovrelEngine engine;
    juce::AudioBuffer<float> block;
    int position = 0;
};

void BM_EngineMode (benchmark::State& state)
{
    const auto& mode = modes[(size_t) state.range (0)];
    state.SetLabel (mode.name);
    Engine engine (mode, 512);

    for (auto _ : state)
        engine.processNextBlock();

    state.counters["x_realtime"] =
        benchmark::Counter ((double) state.iterations() * 512 / sampleRate, benchmark::Counter::kIsRate);
}

// One iteration is a whole pass over the material; the worst block of the best pass
// is reported, since a busy shared machine only ever makes a block slower.
void BM_EngineWorstBlock (benchmark::State& state)
{
    const auto& mode = modes[(size_t) state.range (0)];
    const auto blockSize = (int) state.range (1);
    state.SetLabel (mode.name);
    Engine engine (mode, blockSize);

    // The first blocks design the filters and touch every buffer for the first time.
    for (int i = 0; i < 64; ++i)
        engine.processNextBlock();

    double bestPassWorst = 1.0e9;
    for (auto _ : state)
    {
        double worst = 0.0;
        for (int i = 0; i < engine.blocksPerPass(); ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            engine.processNextBlock();
            worst = std::max (
                worst, std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
        }
        bestPassWorst = std::min (bestPassWorst, worst);
    }

    const auto budget = 1.0e6 * blockSize / sampleRate;
    state.counters["worst_block_us"] = bestPassWorst;
    state.counters["worst_block_pct"] = 100.0 * bestPassWorst / budget;
}

// Many instances in one process on one core, as a session with the plug-in on every
// track: each has its own engine and its own copy of the material.
void BM_EngineInstances (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    std::vector<std::unique_ptr<Engine>> engines;
    for (int i = 0; i < count; ++i)
    {
        engines.push_back (std::make_unique<Engine> (modes[0], 512));
        engines.back()->position = (i * 4410) % material().getNumSamples();
    }

    for (auto _ : state)
        for (auto& engine : engines)
            engine->processNextBlock();

    // Real-time factor of the whole set: above 1 it keeps up; the load on the core is
    // its inverse.
    state.counters["x_realtime"] =
        benchmark::Counter ((double) state.iterations() * 512 / sampleRate, benchmark::Counter::kIsRate);
}

BENCHMARK (BM_EngineMode)->DenseRange (0, (int) std::size (modes) - 1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EngineWorstBlock)
    ->ArgsProduct ({benchmark::CreateDenseRange (0, (int) std::size (modes) - 1, 1), {512, 128}})
    ->Iterations (3)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EngineInstances)->Arg (32)->Unit (benchmark::kMillisecond);
} // namespace EngineBench
