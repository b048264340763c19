#include "Convolver.h"

#include <algorithm>
#include <cassert>
#include <cmath>

// Past the transforms, this multiply-add is most of the work: where the compiler can,
// it also builds an AVX2 and FMA version, which the loader picks on processors that
// have them. Not in sanitizer builds: the loader runs the picking function before the
// sanitizer's runtime is ready, and ThreadSanitizer's instrumentation of it crashes
// the program at start.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define OV_CONVOLVER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OV_CONVOLVER_SANITIZED 1
#endif

#if defined(__GNUC__) && defined(__x86_64__) && !defined(OV_CONVOLVER_SANITIZED)
#define OV_CONVOLVER_VECTOR_CLONES __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
#define OV_CONVOLVER_VECTOR_CLONES
#endif

namespace OV
{
namespace
{
    int partitionFor (int blockSize, int requested)
    {
        auto size = std::max (1, std::min (requested, blockSize));

        while (blockSize % size != 0)
            size /= 2;

        return size;
    }

    // sum += response * input, bin by bin, on split complex spectra. Plain loops on
    // restrict pointers, which the compiler vectorises.
    OV_CONVOLVER_VECTOR_CLONES void multiplyAdd (float* __restrict sumReal, float* __restrict sumImag,
                                                 const float* __restrict responseReal,
                                                 const float* __restrict responseImag,
                                                 const float* __restrict inputReal, const float* __restrict inputImag,
                                                 int numBins) noexcept
    {
        for (int k = 0; k < numBins; ++k)
        {
            sumReal[k] += responseReal[k] * inputReal[k] - responseImag[k] * inputImag[k];
            sumImag[k] += responseReal[k] * inputImag[k] + responseImag[k] * inputReal[k];
        }
    }

    // The same for two responses over one input, which it reads once for both.
    OV_CONVOLVER_VECTOR_CLONES void
    multiplyAddTwo (float* __restrict sumReal, float* __restrict sumImag, float* __restrict otherSumReal,
                    float* __restrict otherSumImag, const float* __restrict responseReal,
                    const float* __restrict responseImag, const float* __restrict otherResponseReal,
                    const float* __restrict otherResponseImag, const float* __restrict inputReal,
                    const float* __restrict inputImag, int numBins) noexcept
    {
        for (int k = 0; k < numBins; ++k)
        {
            sumReal[k] += responseReal[k] * inputReal[k] - responseImag[k] * inputImag[k];
            sumImag[k] += responseReal[k] * inputImag[k] + responseImag[k] * inputReal[k];
            otherSumReal[k] += otherResponseReal[k] * inputReal[k] - otherResponseImag[k] * inputImag[k];
            otherSumImag[k] += otherResponseReal[k] * inputImag[k] + otherResponseImag[k] * inputReal[k];
        }
    }

    int defaultPartitionFor (int fftSize)
    {
        return std::min (Convolver::maxDefaultPartitionSize, std::max (1, fftSize / 4));
    }
} // namespace

int Convolver::partitionSizeFor (int fftSize, int requestedPartitionSize) noexcept
{
    return partitionFor (std::max (1, fftSize / 2),
                         requestedPartitionSize > 0 ? requestedPartitionSize : defaultPartitionFor (fftSize));
}

Convolver::Convolver (int fftSize) : Convolver (fftSize, defaultPartitionFor (fftSize)) {}

Convolver::Convolver (int fftSize, int requestedPartitionSize, bool withOwnResponse)
    : Convolver (std::make_unique<ConvolverInput> (std::max (1, fftSize / 2),
                                                   partitionFor (std::max (1, fftSize / 2), requestedPartitionSize)),
                 nullptr)
{
    if (withOwnResponse)
    {
        loadTransform = std::make_unique<RealFft> (2 * partitionSize);
        ownResponse = std::make_unique<PartitionedResponse> (blockSize, partitionSize);
        active = ownResponse.get();
    }
}

Convolver::Convolver (ConvolverInput& sharedInput) : Convolver (nullptr, &sharedInput) {}

Convolver::Convolver (std::unique_ptr<ConvolverInput> ownedInput, ConvolverInput* sharedInput)
    : ownInput (std::move (ownedInput)),
      input (ownInput != nullptr ? ownInput.get() : sharedInput),
      blockSize (input->getBlockSize()),
      partitionSize (input->getPartitionSize()),
      binStride (input->getBinStride()),
      transform (2 * partitionSize),
      sumReal ((size_t) binStride, 0.0f),
      sumImag ((size_t) binStride, 0.0f),
      playing ((size_t) partitionSize, 0.0f),
      overlap ((size_t) partitionSize, 0.0f),
      incomingOverlap ((size_t) partitionSize, 0.0f)
{
    setCrossfadeLength (1);
}

void Convolver::setCrossfadeLength (int partitions)
{
    fadePartitions = std::max (1, partitions);
    const auto length = fadePartitions * partitionSize;
    fadeGains.assign ((size_t) length, 0.0f);

    // A straight line: crossfades that follow one another without a gap, as those of a
    // moving crossover do, then move from response to response at an even pace.
    for (int i = 0; i < length; ++i)
        fadeGains[(size_t) i] = (float) (((double) i + 0.5) / (double) length);
}

void Convolver::reset() noexcept
{
    if (ownInput != nullptr)
        ownInput->reset();

    std::fill (playing.begin(), playing.end(), 0.0f);
    std::fill (overlap.begin(), overlap.end(), 0.0f);
    partitionsStarted = 0;

    // With nothing left of the old response's output, the new one simply takes over.
    if (queued != nullptr)
        active = queued;
    else if (incoming != nullptr)
        active = incoming;
    incoming = queued = nullptr;
}

void Convolver::process (const float* samples, float* output, int numSamples) noexcept
{
    assert (ownInput != nullptr); // one that shares an input runs through its owner's processWith()

    for (int done = 0; done < numSamples;)
    {
        if (input->isPartitionFull())
            startPartition();

        const auto position = input->getPosition();
        const auto count = std::min (numSamples - done, partitionSize - position);

        // Input first: with input == output, the output would overwrite it.
        input->write (samples + done, count);
        std::copy (playing.data() + position, playing.data() + position + count, output + done);
        done += count;
    }
}

void Convolver::processWith (Convolver& follower, const float* samples, float* output, float* followerOutput,
                             int numSamples) noexcept
{
    assert (ownInput != nullptr && follower.input == input);

    for (int done = 0; done < numSamples;)
    {
        if (input->isPartitionFull())
            startPartitionWith (follower);

        const auto position = input->getPosition();
        const auto count = std::min (numSamples - done, partitionSize - position);

        input->write (samples + done, count);
        std::copy (playing.data() + position, playing.data() + position + count, output + done);
        std::copy (follower.playing.data() + position, follower.playing.data() + position + count,
                   followerOutput + done);
        done += count;
    }
}

void Convolver::loadImpulseResponse (const float* taps, int numTaps) noexcept
{
    if (ownResponse == nullptr)
        return;

    ownResponse->load (taps, numTaps, *loadTransform);
    setResponse (ownResponse.get());
}

void Convolver::setResponse (const PartitionedResponse* response) noexcept
{
    active = response;
    incoming = queued = nullptr;
}

void Convolver::fadeTo (const PartitionedResponse* response, std::int64_t firstPartition) noexcept
{
    firstPartition = std::max (firstPartition, partitionsStarted + 1);

    // From the crossfade's last partition on, it waits for its turn (and may prepare
    // in that last partition).
    if (incoming != nullptr && firstPartition >= fadeStart + fadePartitions)
    {
        queued = response;
        queuedStart = firstPartition;
        return;
    }

    incoming = response;
    fadeStart = firstPartition;
    queued = nullptr;
}

void Convolver::startPartitionWith (Convolver& follower) noexcept
{
    input->startPartition();
    sumTogether (*this, follower);
    startOutputPartition (true);
    follower.startOutputPartition (true);
}

void Convolver::clearSum() noexcept
{
    std::fill (sumReal.begin(), sumReal.end(), 0.0f);
    std::fill (sumImag.begin(), sumImag.end(), 0.0f);
}

void Convolver::sumTogether (Convolver& first, Convolver& second) noexcept
{
    const auto* a = first.active;
    const auto* b = second.active;
    if (a == nullptr || b == nullptr)
    {
        first.sumFor (a);
        second.sumFor (b);
        return;
    }

    first.clearSum();
    second.clearSum();
    const auto& in = *first.input;

    // Partition by partition in the order sumFor() takes, each product the
    // same: both sums come out as they would one at a time, bit for bit.
    for (int p = in.getNumPartitions() - 1; p >= 0; --p)
        multiplyAddTwo (first.sumReal.data(), first.sumImag.data(), second.sumReal.data(), second.sumImag.data(),
                        a->realOf (p), a->imagOf (p), b->realOf (p), b->imagOf (p), in.realOf (p), in.imagOf (p),
                        first.binStride);
}

void Convolver::sumFor (const PartitionedResponse* response) noexcept
{
    clearSum();

    // Response partition p meets the input partition p partitions older than the
    // newest, the oldest first: the order in which the sums have always been added up.
    if (response != nullptr)
        for (int p = input->getNumPartitions() - 1; p >= 0; --p)
            multiplyAdd (sumReal.data(), sumImag.data(), response->realOf (p), response->imagOf (p), input->realOf (p),
                         input->imagOf (p), binStride);
}

void Convolver::convolveInto (const PartitionedResponse* response) noexcept
{
    sumFor (response);
    transform.inverse (sumReal.data(), sumImag.data());
}

void Convolver::startOutputPartition (bool activeSummed) noexcept
{
    ++partitionsStarted;

    // Back in time, the first half of the sum plays now, over what the previous sum
    // left; its second half waits for the next partition.
    if (!activeSummed)
        sumFor (active);
    transform.inverse (sumReal.data(), sumImag.data());

    const auto* time = transform.timeData();
    for (int i = 0; i < partitionSize; ++i)
    {
        playing[(size_t) i] = time[i] + overlap[(size_t) i];
        overlap[(size_t) i] = time[partitionSize + i];
    }

    if (incoming == nullptr || partitionsStarted < fadeStart)
        return;

    // The new response's sum of the partition before the crossfade is needed for what
    // it leaves to the crossfade's partition.
    convolveInto (incoming);

    if (partitionsStarted == fadeStart)
    {
        std::copy (time + partitionSize, time + 2 * partitionSize, incomingOverlap.begin());
        return;
    }

    // The crossfade's partitions: both responses' whole convolutions, blended.
    const auto step = (int) (partitionsStarted - fadeStart - 1);
    const auto* gains = fadeGains.data() + step * partitionSize;
    for (int i = 0; i < partitionSize; ++i)
    {
        const auto fresh = time[i] + incomingOverlap[(size_t) i];
        incomingOverlap[(size_t) i] = time[partitionSize + i];
        playing[(size_t) i] += gains[i] * (fresh - playing[(size_t) i]);
    }

    if (step + 1 < fadePartitions)
        return;

    std::copy (incomingOverlap.begin(), incomingOverlap.end(), overlap.begin());
    active = incoming;
    incoming = queued;
    fadeStart = queuedStart;
    queued = nullptr;

    // The next crossfade prepares in this partition: the third sum of it.
    if (incoming != nullptr && partitionsStarted == fadeStart)
    {
        convolveInto (incoming);
        std::copy (time + partitionSize, time + 2 * partitionSize, incomingOverlap.begin());
    }
}

} // namespace OV
