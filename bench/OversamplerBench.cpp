#include <benchmark/benchmark.h>

#include "engine/HalfBandOversampler.h"

#include <ctime>
#include <memory>

using namespace Dovrel;

namespace OversamplerBench
{
constexpr int blockSize = 512;
constexpr int numChannels = 2;

std::unique_ptr<juce::dsp::Oversampling<float>> makeJuceOversampler (int numStages)
{
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) numChannels);
    oversampler->clearOversamplingStages();
    for (int i = 0; i < numStages; ++i)
    {
        const auto& s = HalfBandOversampler::stageSettings[(size_t) i];
        oversampler->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, s.widthUp,
                                           s.attenuationUp, s.widthDown, s.attenuationDown);
    }
    oversampler->initProcessing ((size_t) blockSize);
    return oversampler;
}

/** One stereo host block of noise, restored before each round trip so that the
    level never drifts. */
struct HostBlock
{
    HostBlock()
    {
        juce::Random random (1);
        for (int c = 0; c < numChannels; ++c)
            for (int n = 0; n < blockSize; ++n)
                signal.setSample (c, n, random.nextFloat() - 0.5f);
    }

    template <typename Oversampler> void roundTrip (Oversampler& oversampler)
    {
        buffer.makeCopyOf (signal, true);
        juce::dsp::AudioBlock<float> block (buffer);
        benchmark::DoNotOptimize (oversampler.processSamplesUp (block).getChannelPointer (0));
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    juce::AudioBuffer<float> signal{numChannels, blockSize}, buffer{numChannels, blockSize};
};

/** Processor time per host sample of running body blocks times, in nanoseconds:
    the ratio to JUCE's stays meaningful while other programs share the cores. */
template <typename Body> double nanosecondsPerHostSample (benchmark::IterationCount blocks, Body&& body)
{
    const auto start = std::clock();
    for (benchmark::IterationCount i = 0; i < blocks; ++i)
        body();
    return 1.0e9 * (double) (std::clock() - start) / CLOCKS_PER_SEC / ((double) blocks * blockSize);
}

// processSamplesUp then processSamplesDown of a 512-sample stereo block, nothing between.
void BM_OversamplerRoundTripJuce (benchmark::State& state)
{
    auto oversampler = makeJuceOversampler ((int) state.range (0));
    HostBlock host;

    for (auto _ : state)
        host.roundTrip (*oversampler);

    state.counters["ns_per_host_sample"] =
        nanosecondsPerHostSample (state.iterations(), [&] { host.roundTrip (*oversampler); });
}

// The same; then both again over as many blocks, each timed, for the ratio.
void BM_OversamplerRoundTripHalfBand (benchmark::State& state)
{
    const auto numStages = (int) state.range (0);
    HalfBandOversampler oversampler;
    oversampler.prepare (numChannels, numStages, blockSize);
    auto reference = makeJuceOversampler (numStages);
    HostBlock host;

    for (auto _ : state)
        host.roundTrip (oversampler);

    const auto ours = nanosecondsPerHostSample (state.iterations(), [&] { host.roundTrip (oversampler); });
    const auto juces = nanosecondsPerHostSample (state.iterations(), [&] { host.roundTrip (*reference); });
    state.counters["ns_per_host_sample"] = ours;
    state.counters["juce_ns_per_host_sample"] = juces;
    state.counters["juce_over_ours"] = juces / ours;
}

// The same with the loops every machine has, where this one picks faster ones: the
// gain of the wider batches in one run.
void BM_OversamplerRoundTripHalfBandBaseline (benchmark::State& state)
{
    HalfBandOversampler oversampler;
    oversampler.prepare (numChannels, (int) state.range (0), blockSize);
    oversampler.setKernels (HalfBandKernels::baseline());
    HostBlock host;

    for (auto _ : state)
        host.roundTrip (oversampler);

    state.counters["ns_per_host_sample"] =
        nanosecondsPerHostSample (state.iterations(), [&] { host.roundTrip (oversampler); });
}

// 1 stage is the engine's 2x, 3 its 8x; 2 gives the share of the middle stage.
BENCHMARK (BM_OversamplerRoundTripJuce)->ArgName ("stages")->DenseRange (1, 3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OversamplerRoundTripHalfBand)->ArgName ("stages")->DenseRange (1, 3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OversamplerRoundTripHalfBandBaseline)
    ->ArgName ("stages")
    ->DenseRange (1, 3)
    ->Unit (benchmark::kMicrosecond);
} // namespace OversamplerBench
