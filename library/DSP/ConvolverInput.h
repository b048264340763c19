#pragma once

#include "RealFft.h"

#include <cstdint>
#include <vector>

namespace OV
{
/** The input side of a Convolver: the last blockSize input samples, as partitions of
    partitionSize, and the spectra (real FFT of 2 P points, zero-padded) of the
    blockSize / P partitions before them, which are what a response delayed by
    blockSize meets. Apart from the Convolver so that convolvers of one input (the
    low and the high filter of one channel's split) transform it once between them.

    The partition clock: a partition begins, and the oldest input partition is
    transformed, when the position reaches the partition size and a sample follows.

    Allocates only in the constructor. */
class ConvolverInput
{
public:
    /** partitionSize divides blockSize. Allocates. */
    ConvolverInput (int blockSize, int partitionSize);

    /** Silence: no input was ever written; the position goes back to 0. */
    void reset() noexcept;

    /** Whether the current partition is full, so that the next sample begins one. */
    bool isPartitionFull() const noexcept { return position == partitionSize; }

    /** Begins a partition: transforms the input partition blockSize samples old,
        whose output is due from now on, and gives its slot to the new partition. */
    void startPartition() noexcept;

    /** Writes count samples (at most getSamplesToNextPartition()) into the partition. */
    void write (const float* samples, int count) noexcept;
    void write (float x) noexcept { history[(size_t) (historySlot * partitionSize + position++)] = x; }

    int getPosition() const noexcept { return position; }
    int getSamplesToNextPartition() const noexcept { return partitionSize - position; }
    int getPartitionSize() const noexcept { return partitionSize; }
    int getNumPartitions() const noexcept { return numPartitions; }
    int getBlockSize() const noexcept { return blockSize; }
    int getBinStride() const noexcept { return binStride; }

    /** The spectrum of the input partition age partitions older than the newest
        transformed one (0 ... getNumPartitions() - 1), in split form, getBinStride()
        bins. */
    const float* realOf (int age) const noexcept { return spectraReal.data() + slotOf (age) * binStride; }
    const float* imagOf (int age) const noexcept { return spectraImag.data() + slotOf (age) * binStride; }

private:
    int slotOf (int age) const noexcept
    {
        const auto slot = spectrumSlot - age;
        return slot < 0 ? slot + numPartitions : slot;
    }

    int blockSize, partitionSize, numPartitions, binStride;
    RealFft transform; // 2 P points

    std::vector<float> history; // the last numPartitions input partitions
    std::vector<float> spectraReal, spectraImag;
    int historySlot = 0;  // the one being written
    int spectrumSlot = 0; // the newest spectrum
    int position = 0;     // samples of the current partition written
};
} // namespace OV
