#include "dsp/DistortionStage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Dovrel;

namespace DistortionStageBench
{
constexpr int blockSize = 512;

std::vector<float> makeInput()
{
    // Sweeps the whole table and beyond, so every branch of the lookup is taken.
    std::vector<float> input ((size_t) blockSize);
    for (int n = 0; n < blockSize; ++n)
        input[(size_t) n] = 1.3f * std::sin (0.05f * (float) n) + 0.2f * std::sin (0.71f * (float) n);
    return input;
}

/** ns per sample of processSample over one block; arguments: type in 1/100, amount in 1/100, mix in 1/100. */
void DistortionStage_processSample (benchmark::State& state)
{
    DistortionSettings settings{(float) state.range (1) / 100.0f, 0.6f, (float) state.range (0) / 100.0f, 0.1f};
    DistortionStage stage (&settings);
    stage.update();
    const float mix = (float) state.range (2) / 100.0f;

    const auto input = makeInput();
    std::vector<float> output (input.size());

    for (auto _ : state)
    {
        for (size_t n = 0; n < input.size(); ++n)
            output[n] = stage.processSample (input[n], mix);

        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

// Morphing between two curves with partial blends (the general case), then a pure
// curve at full amount and mix (the cheapest branches).
BENCHMARK (DistortionStage_processSample)->Args ({25, 80, 90})->Args ({100, 100, 100});

void DistortionStage_update (benchmark::State& state)
{
    DistortionSettings settings{0.8f, 0.6f, 0.3f, 0.1f};
    DistortionStage stage (&settings);

    for (auto _ : state)
    {
        settings.type = settings.type > 0.9f ? 0.0f : settings.type + 0.013f;
        stage.update();
        benchmark::DoNotOptimize (stage.getShaperGain());
    }
}

BENCHMARK (DistortionStage_update);
} // namespace DistortionStageBench
