#pragma once

#include "RealFft.h"

#include <vector>

namespace OV
{
/** Streams samples through a fixed impulse response of up to blockSize (= fftSize / 2)
    taps. The output lags the true convolution by exactly blockSize samples.

    The response is cut into partitions of P taps (P divides blockSize), each applied
    in the frequency domain with real FFTs of 2 P points (uniformly partitioned
    overlap-add). The lag of blockSize is a response delayed by blockSize, whose
    leading blockSize / P partitions are silent: they cost nothing, and they leave
    the time to apply every partition to an input partition at once, just when its
    output begins.

    The work is one forward and one inverse FFT of 2 P points and blockSize / P
    spectrum multiply-adds every P samples, in the call that starts a partition;
    every other call copies one sample in and one out. So a call of n samples does
    the work of at most ceil (n / P) partitions, and no call does a burst bigger
    than one partition.

    Changing the response: input partition b (inputs b P ... b P + P - 1, counted
    from construction or the last reset) is convolved in full with the response
    loaded at call (b + blockSize / P) P, the call at which its output begins. So
    a response loaded before call n applies to every input partition whose output
    begins at n or later, while partitions whose output had begun finish with the
    response they began with: the change starts at the next partition boundary and
    takes blockSize samples to complete, instead of switching the whole output.

    Allocates only in the constructor; process, reset and loadImpulseResponse never
    lock, allocate or wait.
*/
class Convolver
{
public:
    /** Unless asked for another, the partition size is blockSize / 2, at most this.
        Chosen by measurement (bench/ConvolverBench.cpp): at 8192 taps, 1024 costs
        a fifth less per sample than 512, and 2048 only a little less again while it
        would put a whole partition's work into every other call of 1024, which is
        what host blocks of 128 become at 8x oversampling. Two partitions at least,
        so that short responses spread their work too. */
    static constexpr int maxDefaultPartitionSize = 1024;

    /** fftSize: a power of two of at least 2. Responses of up to fftSize / 2 taps,
        output lag fftSize / 2. Allocates. */
    explicit Convolver (int fftSize);

    /** The same with partitions of partitionSize (a power of two; reduced to
        blockSize, or until it divides blockSize). */
    Convolver (int fftSize, int partitionSize);

    Convolver (Convolver&&) noexcept = default;
    Convolver& operator= (Convolver&&) noexcept = default;

    /** Silences the convolver: the input history, the partial outputs and the
        position, so that nothing it held comes out again. Keeps the response. */
    void reset() noexcept;

    /** Consumes one input sample and returns one output sample. */
    float process (float x) noexcept
    {
        if (position == partitionSize)
            startPartition();

        history[(size_t) (historySlot * partitionSize + position)] = x;
        return playing[(size_t) position++];
    }

    /** The same as calling process (x) for each sample, bit for bit. input and
        output may be the same buffer. */
    void process (const float* input, float* output, int numSamples) noexcept;

    /** Replaces the response; taps beyond blockSize are ignored. See the class
        comment for when it takes effect. Costs one forward FFT of 2 P points per
        partition of the response. */
    void loadImpulseResponse (const float* taps, int numTaps) noexcept;

    /** The output lag, in samples, and the longest response. */
    int getBlockSize() const noexcept { return blockSize; }
    int getPartitionSize() const noexcept { return partitionSize; }

private:
    /** Runs at the start of every partition: applies the response to the input
        partition whose output begins now and makes the next P output samples. */
    void startPartition() noexcept;

    int blockSize;
    int partitionSize;
    int numPartitions;
    int binStride; // bins per spectrum, padded to whole vectors

    RealFft transform; // 2 P points
    RealFft loadTransform;

    // Spectra in split form (real parts, then imaginary parts), binStride apart.
    std::vector<float> responseReal, responseImag; // one per partition of the response
    std::vector<float> sumReal, sumImag;           // one per output partition to come
    std::vector<float> inputReal, inputImag;

    std::vector<float> history; // the last numPartitions input partitions
    std::vector<float> playing; // the output partition playing
    std::vector<float> overlap; // what the last inverse transform left for the next one
    int historySlot = 0;        // the one being written
    int sumSlot = 0;            // the sum whose output comes next
    int position = 0;           // samples of the current partition done
};
} // namespace OV
