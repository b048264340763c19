#pragma once

#include "ConvolverInput.h"
#include "PartitionedResponse.h"
#include "RealFft.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

namespace OV
{
/** Streams samples through an impulse response of up to blockSize (= fftSize / 2)
    taps. The output lags the true convolution by exactly blockSize samples.

    The response is cut into partitions of P taps (P divides blockSize), each applied
    in the frequency domain with real FFTs of 2 P points (uniformly partitioned
    overlap-add). The lag of blockSize is a response delayed by blockSize, whose
    leading blockSize / P partitions are silent: they cost nothing, and they leave
    the time to compute each output partition at once, when it begins, from the
    spectra of the input partitions it needs (kept for that).

    The work is one forward and one inverse FFT of 2 P points and blockSize / P
    spectrum multiply-adds every P samples, in the call that starts a partition;
    every other call copies one sample in and one out. So a call of n samples does
    the work of at most ceil (n / P) partitions, and no call does a burst bigger
    than one partition (up to three sums while it crossfades).

    Changing the response: each output partition's sum is computed, when the
    partition begins, with the response in force then; being an overlap-add, that
    sum also reaches into the next partition. So after setResponse() or
    loadImpulseResponse() the next partition that begins mixes the new response's
    sum with the old one's tail, and the partitions after it are the new response's
    alone. fadeTo() changes cleanly instead: the old convolution, then one partition
    that crossfades from the whole old convolution to the whole new one, then the new
    one.

    The response is the convolver's own (loadImpulseResponse()) or one it shares
    (setResponse(), fadeTo()), which must stay unchanged while the convolver plays it.

    The input side (ConvolverInput) is the convolver's own, or, for a convolver made
    with another's input, shared: such a follower runs only through its owner's
    processWith(), which transforms each input partition once for both and reads its
    spectra once for both sums. The follower counts its own partitions (those it ran), so
    that its crossfades keep their clock while it does not run; reset() clears only
    what it plays, so that it starts again on the input it shares as it is.

    Allocates only in the constructor; process, reset and changing the response
    never lock, allocate or wait.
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
        blockSize, or until it divides blockSize). Without a response of its own it
        plays only responses it is given (and loadImpulseResponse() does nothing). */
    Convolver (int fftSize, int partitionSize, bool withOwnResponse = true);

    /** A follower of sharedInput's owner, with no response of its own, its partitions
        the input's. sharedInput must outlive it. Allocates. */
    explicit Convolver (ConvolverInput& sharedInput);

    /** The input side, for a follower to share. */
    ConvolverInput& getInput() noexcept { return *input; }

    /** The partition size a convolver of fftSize points takes for this request (0:
        the default). */
    static int partitionSizeFor (int fftSize, int requestedPartitionSize = 0) noexcept;

    Convolver (Convolver&&) noexcept = default;
    Convolver& operator= (Convolver&&) noexcept = default;

    /** Silences the convolver: the input history, the partial outputs and the
        position, so that nothing it held comes out again. Keeps the response; a
        crossfade under way ends on its new response at once. */
    void reset() noexcept;

    /** Consumes one input sample and returns one output sample. */
    float process (float x) noexcept
    {
        assert (ownInput != nullptr); // a follower runs through its owner's processWith()

        if (input->isPartitionFull())
            startPartition();

        const auto position = input->getPosition();
        input->write (x);
        return playing[(size_t) position];
    }

    /** The same as calling process (x) for each sample, bit for bit. input and
        output may be the same buffer. */
    void process (const float* input, float* output, int numSamples) noexcept;

    /** One sample through this convolver and follower, which shares its input: this
        one's output returned, the follower's in followerOutput. */
    float processWith (Convolver& follower, float x, float& followerOutput) noexcept
    {
        if (input->isPartitionFull())
            startPartitionWith (follower);

        const auto position = input->getPosition();
        input->write (x);
        followerOutput = follower.playing[(size_t) position];
        return playing[(size_t) position];
    }

    /** The same as processWith() for each sample, bit for bit. */
    void processWith (Convolver& follower, const float* input, float* output, float* followerOutput,
                      int numSamples) noexcept;

    /** Replaces the response with taps (beyond blockSize ignored), in the
        convolver's own; see the class comment for when it takes effect. Costs one
        forward FFT of 2 P points per partition of the response. */
    void loadImpulseResponse (const float* taps, int numTaps) noexcept;

    /** Plays response (nullptr: silence) from the next partition on; see the class
        comment. It must have this convolver's block and partition size. */
    void setResponse (const PartitionedResponse* response) noexcept;

    /** Crossfades to response: partition number firstPartition (see
        getPartitionsStarted(); a later one if that has begun) still plays the old
        response, the crossfade takes the next getCrossfadeLength() partitions, and
        the new response plays alone after them. A crossfade asked for while one is
        under way waits for its turn if it begins in that one's last partition or
        later (preparing there, at the cost of a third sum), and replaces it
        otherwise. */
    void fadeTo (const PartitionedResponse* response, std::int64_t firstPartition) noexcept;

    /** How many partitions a crossfade takes (1 unless set). Allocates. */
    void setCrossfadeLength (int partitions);
    int getCrossfadeLength() const noexcept { return fadePartitions; }

    bool isFading() const noexcept { return incoming != nullptr; }
    const PartitionedResponse* getResponse() const noexcept { return active; }

    /** Whether the convolver reads this response now or may later: as the one it
        plays, the one it fades to, or the one queued after that. */
    bool holds (const PartitionedResponse* response) const noexcept
    {
        return response != nullptr && (response == active || response == incoming || response == queued);
    }

    /** Partitions begun since construction or the last reset; the next one to begin
        is number getPartitionsStarted() + 1, getSamplesToNextPartition() samples from
        now. */
    std::int64_t getPartitionsStarted() const noexcept { return partitionsStarted; }
    int getSamplesToNextPartition() const noexcept { return input->getSamplesToNextPartition(); }

    /** The output lag, in samples, and the longest response. */
    int getBlockSize() const noexcept { return blockSize; }
    int getPartitionSize() const noexcept { return partitionSize; }

private:
    /** Begins a partition: the input's, then this convolver's (and the follower's). */
    void startPartition() noexcept
    {
        input->startPartition();
        startOutputPartition();
    }
    void startPartitionWith (Convolver& follower) noexcept;

    /** Runs at the start of every partition, after the input's: makes the next P
        output samples, from the sum for the response playing already in sumReal and
        sumImag if activeSummed. */
    void startOutputPartition (bool activeSummed = false) noexcept;

    /** The sums for the responses first and second play, in one pass over their
        shared input's spectra, which it reads once for both. */
    static void sumTogether (Convolver& first, Convolver& second) noexcept;

    /** The sum due now for response (the spectra of the input's last partitions times
        its partitions), into sumReal and sumImag. */
    void sumFor (const PartitionedResponse* response) noexcept;
    /** The same, inverse-transformed into transform's time data. */
    void convolveInto (const PartitionedResponse* response) noexcept;
    void clearSum() noexcept;

    /** Either input: its own (ownedInput) or one it shares. Allocates. */
    Convolver (std::unique_ptr<ConvolverInput> ownedInput, ConvolverInput* sharedInput);

    std::unique_ptr<ConvolverInput> ownInput; // null in a follower
    ConvolverInput* input;

    int blockSize;
    int partitionSize;
    int binStride; // bins per spectrum, padded to whole vectors

    RealFft transform; // 2 P points, for the inverse transforms
    std::unique_ptr<RealFft> loadTransform;
    std::unique_ptr<PartitionedResponse> ownResponse;

    const PartitionedResponse* active = nullptr;
    const PartitionedResponse* incoming = nullptr;
    std::int64_t fadeStart = 0; // the partition that prepares the crossfade
    int fadePartitions = 1;
    const PartitionedResponse* queued = nullptr; // the crossfade after this one
    std::int64_t queuedStart = 0;

    std::vector<float> sumReal, sumImag;
    std::vector<float> playing;         // the output partition playing
    std::vector<float> overlap;         // what the last inverse transform left for the next one
    std::vector<float> incomingOverlap; // the same for the response being faded in
    std::vector<float> fadeGains;       // the new response's share in a crossfade
    std::int64_t partitionsStarted = 0;
};
} // namespace OV
