/*
 * Turns an impulse response into the per-partition spectra a convolver multiplies with input
 * spectra. The constructor fixes every size and allocates both split-form arrays once, zeroed;
 * load() then refills them in place through a caller's transform, and clear() zeroes them again.
 * The transform's time buffer is overwritten by each call to load().
 */
#include "PartitionedResponse.h"

#include <algorithm>

namespace OV
{
// Each size is held to at least 1, so the partition count is never zero. With blockSize 1024 and
// partitionSize 256 there are 4 partitions of 272 floats each, because (257 + 15) / 16 * 16 = 272.
PartitionedResponse::PartitionedResponse (int blockSizeToUse, int partitionSizeToUse)
    : blockSize (std::max (1, blockSizeToUse)),
      partitionSize (std::max (1, partitionSizeToUse)),
      numPartitions (std::max (1, blockSize / partitionSize)),
      binStride (binStrideFor (partitionSize)),
      real ((size_t) (numPartitions * binStride), 0.0f),
      imag ((size_t) (numPartitions * binStride), 0.0f)
{
}

void PartitionedResponse::clear() noexcept
{
    std::fill (real.begin(), real.end(), 0.0f);
    std::fill (imag.begin(), imag.end(), 0.0f);
}

void PartitionedResponse::load (const float* taps, int numTaps, RealFft& transform) noexcept
{
    const auto length = std::clamp (numTaps, 0, blockSize);
    const auto numBins = partitionSize + 1;

    // Folds the inverse transform's 1 / (2 P) into the response: exact for P a power of two.
    const auto scale = 1.0f / (float) (2 * partitionSize);

    auto* time = transform.timeData();
    const auto* bins = transform.spectrum();

    for (int p = 0; p < numPartitions; ++p)
    {
        const auto first = p * partitionSize;
        const auto count = std::clamp (length - first, 0, partitionSize);

        // Each partition's taps go in the first half and zeros fill the rest to 2 P points. With
        // 700 taps and P = 256, partition 2 copies 188 taps and partition 3 copies none, so it
        // stays silent.
        std::copy (taps + first, taps + first + count, time);
        std::fill (time + count, time + 2 * partitionSize, 0.0f);
        transform.forward();

        auto* r = real.data() + p * binStride;
        auto* i = imag.data() + p * binStride;

        // Only the P + 1 real bins are written; the padding up to binStride keeps the zeros set in
        // the constructor.
        for (int k = 0; k < numBins; ++k)
        {
            r[k] = bins[k].real() * scale;
            i[k] = bins[k].imag() * scale;
        }
    }
}
} // namespace OV
