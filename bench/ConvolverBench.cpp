#include "DSP/Convolver.h"
#include "DSP/RealFft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

// Before the partitioned rewrite (one complex FFT of fftSize per block through
// JUCE's fallback FFT), on the 2-core development machine, ns per sample:
//   per-sample calls   1024 taps 184, 2048 taps 167, 8192 taps 164
//   calls of 512       1024 taps 148, 2048 taps 158, 8192 taps 181
// and at 8192 taps, per call size, mean / 99th percentile / worst in microseconds:
//   128: 23 / 1390 / 1890     512: 97 / 1580 / 1680
//   1024: 169 / 1640 / 2190   4096: 795 / 1990 / 2040
// After, the same machine: per-sample calls 14, 14, 16; calls of 512 10.5, 10, 13;
// at 8192 taps 128: 2.2 / 16 / 52, 512: 7.4 / 20 / 82, 1024: 15 / 28 / 50,
// 4096: 60 / 89 / 176, the worst calls being mostly the machine's other load.

namespace ConvolverBench
{
std::vector<float> noise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v ((size_t) length);
    for (auto& s : v)
        s = dist (rng);
    return v;
}

OV::Convolver makeConvolver (int taps, int partitionSize)
{
    const auto response = noise (taps, 2);
    OV::Convolver convolver = partitionSize > 0 ? OV::Convolver (2 * taps, partitionSize) : OV::Convolver (2 * taps);
    convolver.loadImpulseResponse (response.data(), taps);
    return convolver;
}

void perSampleCounter (benchmark::State& state, size_t samples)
{
    state.counters["per_sample"] = benchmark::Counter ((double) samples, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}

// Full-length random taps, one sample per call, as the band splitter calls it.
// The buffer spans several blocks, so the figure includes every transform.
void convolverPerSample (benchmark::State& state)
{
    const auto taps = (int) state.range (0);
    auto convolver = makeConvolver (taps, 0);
    const auto input = noise (8 * taps, 1);

    for (auto _ : state)
        for (auto x : input)
            benchmark::DoNotOptimize (convolver.process (x));

    perSampleCounter (state, input.size());
}

// The same in calls of 512 samples.
void convolverBlock (benchmark::State& state)
{
    const auto taps = (int) state.range (0);
    auto convolver = makeConvolver (taps, 0);
    const auto input = noise (8 * taps, 1);
    std::vector<float> output (input.size());

    for (auto _ : state)
    {
        for (size_t start = 0; start < input.size(); start += 512)
            convolver.process (input.data() + start, output.data() + start, 512);

        benchmark::DoNotOptimize (output.data());
    }

    perSampleCounter (state, input.size());
}

// Two responses over one input, as the linear-phase split's low and high filters of a
// channel run, in calls of 512: arg 1 as a follower sharing the owner's input
// (processWith), arg 0 as two convolvers with inputs of their own. Per sample of input.
void convolverPairBlock (benchmark::State& state)
{
    const auto taps = (int) state.range (0);
    const auto shared = state.range (1) != 0;
    const auto low = noise (taps, 2), high = noise (taps, 3);

    OV::Convolver owner (2 * taps, OV::Convolver::partitionSizeFor (2 * taps), false),
        other (2 * taps, OV::Convolver::partitionSizeFor (2 * taps), false);
    OV::Convolver follower (owner.getInput());
    OV::RealFft transform (2 * owner.getPartitionSize());
    OV::PartitionedResponse lowResponse (taps, owner.getPartitionSize()), highResponse (taps, owner.getPartitionSize());
    lowResponse.load (low.data(), taps, transform);
    highResponse.load (high.data(), taps, transform);
    owner.setResponse (&lowResponse);
    follower.setResponse (&highResponse);
    other.setResponse (&highResponse);

    const auto input = noise (8 * taps, 1);
    std::vector<float> first (input.size()), second (input.size());

    for (auto _ : state)
    {
        for (size_t start = 0; start < input.size(); start += 512)
        {
            if (shared)
                owner.processWith (follower, input.data() + start, first.data() + start, second.data() + start, 512);
            else
            {
                owner.process (input.data() + start, first.data() + start, 512);
                other.process (input.data() + start, second.data() + start, 512);
            }
        }

        benchmark::DoNotOptimize (first.data());
        benchmark::DoNotOptimize (second.data());
    }

    perSampleCounter (state, input.size());
}

// This thread's CPU time in microseconds: unlike the wall clock, it does not count
// the time the thread spends preempted on a busy machine.
double threadMicroseconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1.0e6 + (double) now.tv_nsec * 1.0e-3;
}

// Times every call of one block size over many blocks: the mean, the 99th
// percentile and the worst call, in microseconds. A burst shows as a worst call far
// above the mean.
void timeEachCall (benchmark::State& state, OV::Convolver& convolver, int callSize)
{
    const auto input = noise (std::max (64 * callSize, 1 << 17), 1);
    std::vector<float> output (input.size());
    const auto numCalls = input.size() / (size_t) callSize;
    std::vector<double> durations;
    durations.reserve (numCalls * 64);

    for (auto _ : state)
    {
        for (size_t call = 0; call < numCalls; ++call)
        {
            const auto offset = call * (size_t) callSize;
            const auto start = threadMicroseconds();
            convolver.process (input.data() + offset, output.data() + offset, callSize);
            const auto duration = threadMicroseconds() - start;

            if (durations.size() < durations.capacity())
                durations.push_back (duration);
        }

        benchmark::DoNotOptimize (output.data());
    }

    std::sort (durations.begin(), durations.end());
    double sum = 0.0;
    for (auto d : durations)
        sum += d;

    state.counters["mean_us"] = sum / (double) durations.size();
    state.counters["p99_us"] = durations[durations.size() * 99 / 100];
    state.counters["worst_us"] = durations.back();
    perSampleCounter (state, numCalls * (size_t) callSize);
}

// Args: taps, call size. 8192 taps is the splitter at 8x 44.1 kHz, where host
// blocks of 128 and 512 become calls of 1024 and 4096.
void convolverWorstCall (benchmark::State& state)
{
    auto convolver = makeConvolver ((int) state.range (0), 0);
    timeEachCall (state, convolver, (int) state.range (1));
}

// Args: taps, partition size, call size: what chose the default partition size.
void convolverPartitionSize (benchmark::State& state)
{
    auto convolver = makeConvolver ((int) state.range (0), (int) state.range (1));
    timeEachCall (state, convolver, (int) state.range (2));
}

// One forward and one inverse real transform of 2^order points.
void fftPairJuce (benchmark::State& state)
{
    const auto order = (int) state.range (0);
    juce::dsp::FFT fft (order);
    auto data = noise (2 << order, 3);

    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform (data.data(), true);
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data.data());
    }
}

void fftPairFftw (benchmark::State& state)
{
    const auto order = (int) state.range (0);
    OV::RealFft fft (1 << order);
    const auto data = noise (1 << order, 3);
    std::copy (data.begin(), data.end(), fft.timeData());

    for (auto _ : state)
    {
        fft.forward();
        fft.inverse();
        benchmark::DoNotOptimize (fft.timeData());
    }
}

// FFTW's own real transforms, which OV::RealFft replaces with complex ones of half the
// size and a pass (fftPairFftw): before that, on the 2-core development machine, a
// pair of 2048 points took 4.1 us here against 1.5 us there.
void fftPairFftwReal (benchmark::State& state)
{
    const auto size = 1 << (int) state.range (0);
    auto* time = fftwf_alloc_real ((size_t) size);
    auto* bins = fftwf_alloc_complex ((size_t) (size / 2 + 1));
    auto* forwardPlan = fftwf_plan_dft_r2c_1d (size, time, bins, FFTW_ESTIMATE);
    auto* inversePlan = fftwf_plan_dft_c2r_1d (size, bins, time, FFTW_ESTIMATE);
    const auto data = noise (size, 3);
    std::copy (data.begin(), data.end(), time);

    for (auto _ : state)
    {
        fftwf_execute (forwardPlan);
        fftwf_execute (inversePlan);
        benchmark::DoNotOptimize (time);
    }

    fftwf_destroy_plan (forwardPlan);
    fftwf_destroy_plan (inversePlan);
    fftwf_free (time);
    fftwf_free (bins);
}

BENCHMARK (convolverPerSample)->Arg (1024)->Arg (2048)->Arg (8192);
BENCHMARK (convolverBlock)->Arg (1024)->Arg (2048)->Arg (8192);
BENCHMARK (convolverWorstCall)->ArgsProduct ({{1024, 8192}, {128, 512, 1024, 4096}});
BENCHMARK (convolverPartitionSize)->ArgsProduct ({{8192}, {128, 256, 512, 1024, 2048}, {128, 1024}});
BENCHMARK (convolverPartitionSize)->ArgsProduct ({{1024}, {64, 128, 256, 512, 1024}, {128}});
BENCHMARK (convolverPairBlock)->ArgsProduct ({{2048, 8192}, {0, 1}});
BENCHMARK (fftPairJuce)->DenseRange (8, 11);
BENCHMARK (fftPairFftw)->DenseRange (8, 13);
BENCHMARK (fftPairFftwReal)->DenseRange (8, 13);
} // namespace ConvolverBench
