#include "Convolver.h"

#include <algorithm>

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

    // Whole SIMD registers of floats, so the multiply-add needs no remainder loop.
    int paddedBins (int numBins)
    {
        return (numBins + 15) / 16 * 16;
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
} // namespace

Convolver::Convolver (int fftSize) : Convolver (fftSize, std::min (maxDefaultPartitionSize, std::max (1, fftSize / 4)))
{
}

Convolver::Convolver (int fftSize, int requestedPartitionSize)
    : blockSize (std::max (1, fftSize / 2)),
      partitionSize (partitionFor (blockSize, requestedPartitionSize)),
      numPartitions (blockSize / partitionSize),
      binStride (paddedBins (partitionSize + 1)),
      transform (2 * partitionSize),
      loadTransform (2 * partitionSize),
      responseReal ((size_t) (numPartitions * binStride), 0.0f),
      responseImag ((size_t) (numPartitions * binStride), 0.0f),
      sumReal ((size_t) (numPartitions * binStride), 0.0f),
      sumImag ((size_t) (numPartitions * binStride), 0.0f),
      inputReal ((size_t) binStride, 0.0f),
      inputImag ((size_t) binStride, 0.0f),
      history ((size_t) (numPartitions * partitionSize), 0.0f),
      playing ((size_t) partitionSize, 0.0f),
      overlap ((size_t) partitionSize, 0.0f)
{
}

void Convolver::reset() noexcept
{
    std::fill (sumReal.begin(), sumReal.end(), 0.0f);
    std::fill (sumImag.begin(), sumImag.end(), 0.0f);
    std::fill (history.begin(), history.end(), 0.0f);
    std::fill (playing.begin(), playing.end(), 0.0f);
    std::fill (overlap.begin(), overlap.end(), 0.0f);
    historySlot = sumSlot = position = 0;
}

void Convolver::process (const float* input, float* output, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        if (position == partitionSize)
            startPartition();

        const auto count = std::min (numSamples - done, partitionSize - position);

        // Input first: with input == output, the output would overwrite it.
        std::copy (input + done, input + done + count, history.data() + historySlot * partitionSize + position);

        std::copy (playing.data() + position, playing.data() + position + count, output + done);

        position += count;
        done += count;
    }
}

void Convolver::loadImpulseResponse (const float* taps, int numTaps) noexcept
{
    const auto length = std::clamp (numTaps, 0, blockSize);
    const auto numBins = partitionSize + 1;

    // Folds the inverse transform's 1 / (2 P) into the response: exact for P a power of two.
    const auto scale = 1.0f / (float) (2 * partitionSize);

    auto* time = loadTransform.timeData();
    const auto* bins = loadTransform.spectrum();

    for (int p = 0; p < numPartitions; ++p)
    {
        const auto first = p * partitionSize;
        const auto count = std::clamp (length - first, 0, partitionSize);

        std::copy (taps + first, taps + first + count, time);
        std::fill (time + count, time + 2 * partitionSize, 0.0f);
        loadTransform.forward();

        auto* real = responseReal.data() + p * binStride;
        auto* imag = responseImag.data() + p * binStride;

        for (int k = 0; k < numBins; ++k)
        {
            real[k] = bins[k].real() * scale;
            imag[k] = bins[k].imag() * scale;
        }
    }
}

void Convolver::startPartition() noexcept
{
    const auto numBins = partitionSize + 1;

    // The oldest input partition, whose output begins now, is about to be overwritten
    // by the partition starting now.
    historySlot = historySlot + 1 == numPartitions ? 0 : historySlot + 1;

    auto* time = transform.timeData();
    const auto* oldest = history.data() + historySlot * partitionSize;
    std::copy (oldest, oldest + partitionSize, time);
    std::fill (time + partitionSize, time + 2 * partitionSize, 0.0f);
    transform.forward();

    auto* bins = transform.spectrum();

    for (int k = 0; k < numBins; ++k)
    {
        inputReal[(size_t) k] = bins[k].real();
        inputImag[(size_t) k] = bins[k].imag();
    }

    // Response partition p reaches the output p partitions from now.
    for (int p = 0, slot = sumSlot; p < numPartitions; ++p, slot = slot + 1 == numPartitions ? 0 : slot + 1)
        multiplyAdd (sumReal.data() + slot * binStride, sumImag.data() + slot * binStride,
                     responseReal.data() + p * binStride, responseImag.data() + p * binStride, inputReal.data(),
                     inputImag.data(), binStride);

    // That completes the sum due now. Back in time, its first half plays now, over
    // what the previous sum left; its second half waits for the next partition.
    auto* real = sumReal.data() + sumSlot * binStride;
    auto* imag = sumImag.data() + sumSlot * binStride;

    for (int k = 0; k < numBins; ++k)
        bins[k] = {real[k], imag[k]};

    std::fill (real, real + binStride, 0.0f);
    std::fill (imag, imag + binStride, 0.0f);
    transform.inverse();

    for (int i = 0; i < partitionSize; ++i)
    {
        playing[(size_t) i] = time[i] + overlap[(size_t) i];
        overlap[(size_t) i] = time[partitionSize + i];
    }

    sumSlot = sumSlot + 1 == numPartitions ? 0 : sumSlot + 1;
    position = 0;
}
} // namespace OV
