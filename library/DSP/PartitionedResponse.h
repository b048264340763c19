#pragma once

#include "RealFft.h"

#include <vector>

namespace OV
{
/** An impulse response of up to blockSize taps as the Convolver uses it: cut into
    partitions of partitionSize taps, each one's spectrum (real FFT of 2 P points, the
    taps zero-padded), in split form (real parts, then imaginary parts, binStride
    apart), scaled by the inverse transform's 1 / (2 P).

    Separate from the convolver so that several convolvers (one per channel) can
    share one, and so that a new one can be computed on another thread while the
    convolvers play the old one. Allocates only in the constructor. */
class PartitionedResponse
{
public:
    PartitionedResponse (int blockSize, int partitionSize);

    /** Computes the spectra of taps[0 ... numTaps - 1] (taps beyond blockSize are
        ignored) with transform, which must have 2 P points. Never allocates or locks. */
    void load (const float* taps, int numTaps, RealFft& transform) noexcept;

    /** Silence: every spectrum zero. */
    void clear() noexcept;

    int getBlockSize() const noexcept { return blockSize; }
    int getPartitionSize() const noexcept { return partitionSize; }
    int getNumPartitions() const noexcept { return numPartitions; }
    int getBinStride() const noexcept { return binStride; }

    const float* realOf (int partition) const noexcept { return real.data() + partition * binStride; }
    const float* imagOf (int partition) const noexcept { return imag.data() + partition * binStride; }

    /** Bins of one spectrum, padded to whole SIMD registers of floats, so that loops
        over them need no remainder. */
    static int binStrideFor (int partitionSize) noexcept { return (partitionSize + 1 + 15) / 16 * 16; }

private:
    int blockSize, partitionSize, numPartitions, binStride;
    std::vector<float> real, imag;
};
} // namespace OV
