#include <benchmark/benchmark.h>

#include "engine/DovrelEngine.h"
#include "support/MusicLikeSignal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace Dovrel;

// The worst block at 8x oversampling with linear-phase crossovers, once with the low
// crossover held still and once with it sweeping up and down (0.2 ... 0.6, about 60 to
// 1260 Hz, every two seconds), on music-like stereo material in host blocks of 512.
// The FIRs of the sweep are designed by the process's design service; between blocks the
// benchmark waits for it (untimed), as the time of a real host's period would let it
// finish, so that every block does the crossfades a real-time run does.
//
// One iteration is a pass of each kind, still first. Every pass processes the same
// blocks with the same settings, so each block's time is taken as its best over the
// passes (a busy shared machine only ever makes a block slower, and a preemption
// seldom hits the same block twice); the worst of those is reported, in microseconds
// and as a share of the block's duration, with the ratio of the two kinds.
namespace CrossoverSweepBench
{
constexpr int blockSize = 512;
constexpr double passSeconds = 4.0;

struct Run
{
    Run (double rate, bool sweeping) : rate (rate), sweeping (sweeping), block (2, blockSize)
    {
        parameters.oversampleMode = 2;
        parameters.linearPhase = true;
        parameters.lowBandCutoff = 0.2f;
        engine.setParameters (parameters);
        engine.prepare (rate, blockSize, 2);
    }

    const juce::AudioBuffer<float>& material() const
    {
        static const auto at48 = makeMusicLikeSignal (48000.0, passSeconds);
        static const auto at96 = makeMusicLikeSignal (96000.0, passSeconds);
        return rate < 60000.0 ? at48 : at96;
    }

    /** One pass over the material, keeping each block's best time. */
    void pass()
    {
        const auto& source = material();
        best.resize ((size_t) (source.getNumSamples() / blockSize), 1.0e9);

        for (int position = 0, index = 0; position + blockSize <= source.getNumSamples();
             position += blockSize, ++index)
        {
            if (sweeping)
            {
                // A triangle over two seconds.
                const auto phase = std::fmod ((double) (position + clock) / rate, 2.0);
                parameters.lowBandCutoff = (float) (0.2 + 0.4 * (phase < 1.0 ? phase : 2.0 - phase));
                engine.setParameters (parameters);
            }

            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, source, c, position, blockSize);

            const auto start = std::chrono::steady_clock::now();
            engine.process (block);
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize (block.getReadPointer (0));
            auto& time = best[(size_t) index];
            time = std::min (time, std::chrono::duration<double, std::micro> (end - start).count());

            engine.waitForCrossoverDesigns();
        }

        clock += source.getNumSamples();
    }

    /** The worst block, each at its best. */
    double worst() const { return *std::max_element (best.begin(), best.end()); }

    double rate;
    bool sweeping;
    ParameterSnapshot parameters;
    DovrelEngine engine;
    juce::AudioBuffer<float> block;
    std::vector<double> best;
    long long clock = 0;
};

void BM_LinearPhaseSweepWorstBlock (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    Run still (rate, false), sweeping (rate, true);

    // The first pass touches every buffer for the first time: not counted.
    still.pass();
    sweeping.pass();
    still.best.clear();
    sweeping.best.clear();

    for (auto _ : state)
    {
        still.pass();
        sweeping.pass();
    }

    const auto stillWorst = still.worst(), sweepingWorst = sweeping.worst();
    const auto budget = 1.0e6 * blockSize / rate;
    state.counters["still_worst_us"] = stillWorst;
    state.counters["sweeping_worst_us"] = sweepingWorst;
    state.counters["still_pct"] = 100.0 * stillWorst / budget;
    state.counters["sweeping_pct"] = 100.0 * sweepingWorst / budget;
    state.counters["sweeping_over_still"] = sweepingWorst / stillWorst;
}

BENCHMARK (BM_LinearPhaseSweepWorstBlock)->Arg (48000)->Arg (96000)->Iterations (6)->Unit (benchmark::kMillisecond);
} // namespace CrossoverSweepBench
