/*
 * Keeps the recent input as numPartitions slots of partitionSize samples, plus one spectrum per
 * slot. write() fills the current history slot from position. startPartition() moves both slot
 * indices on by one, wrapping at numPartitions, and transforms the history slot it reaches into
 * the spectrum slot it reaches. Callers keep count within partitionSize - position, as
 * Convolver::process does.
 */
#include "ConvolverInput.h"

#include "PartitionedResponse.h"

#include <algorithm>

namespace OV
{
// With blockSize 4096 and partitionSize 1024, there are 4 slots.
ConvolverInput::ConvolverInput (int newBlockSize, int newPartitionSize)
    : blockSize (newBlockSize),
      partitionSize (newPartitionSize),
      numPartitions (blockSize / partitionSize),
      binStride (PartitionedResponse::binStrideFor (partitionSize)),
      transform (2 * partitionSize),
      history ((size_t) (numPartitions * partitionSize), 0.0f),
      spectraReal ((size_t) (numPartitions * binStride), 0.0f),
      spectraImag ((size_t) (numPartitions * binStride), 0.0f)
{
}

void ConvolverInput::reset() noexcept
{
    std::fill (spectraReal.begin(), spectraReal.end(), 0.0f);
    std::fill (spectraImag.begin(), spectraImag.end(), 0.0f);
    std::fill (history.begin(), history.end(), 0.0f);
    historySlot = spectrumSlot = position = 0;
}

void ConvolverInput::write (const float* samples, int count) noexcept
{
    std::copy (samples, samples + count, history.data() + historySlot * partitionSize + position);
    position += count;
}

void ConvolverInput::startPartition() noexcept
{
    position = 0;

    // The oldest input partition, whose output begins now, is about to be overwritten
    // by the partition starting now.
    historySlot = historySlot + 1 == numPartitions ? 0 : historySlot + 1;

    auto* time = transform.timeData();
    const auto* oldest = history.data() + historySlot * partitionSize;
    std::copy (oldest, oldest + partitionSize, time);
    // Zero-padding to 2 P points keeps the circular product of the FFT equal to the linear
    // convolution of P samples by P taps.
    std::fill (time + partitionSize, time + 2 * partitionSize, 0.0f);

    // Kept in step with historySlot.
    spectrumSlot = spectrumSlot + 1 == numPartitions ? 0 : spectrumSlot + 1;
    transform.forward (spectraReal.data() + spectrumSlot * binStride, spectraImag.data() + spectrumSlot * binStride);
}
} // namespace OV
