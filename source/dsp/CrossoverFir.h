#pragma once

#include <juce_dsp/juce_dsp.h>

#include "DSP/Convolver.h"
#include "DSP/PartitionedResponse.h"
#include "DSP/RealFft.h"
#include "dsp/CrossoverSections.h"

#include <array>
#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace Dovrel
{
/** One filter of the linear-phase split: the low crossover's low-pass or the high
    crossover's high-pass, as a symmetric FIR with the IIR section's magnitude, run
    in one convolver per channel.

    The channels' convolvers share the response, which lives in one of five slots:
    the one playing, up to two being crossfaded in, one a design is being written
    into, and one free.

    A new response comes two ways. designNow() designs it on the calling thread and
    plays it at once: for preparation, and for the splitter's own updateFilters().
    While audio plays, the audio thread only asks: planBlock() and request() once per
    block post the cutoff a design is wanted for, and the design service (the
    process's FirDesignService) designs it in designRequested(). The request names the
    partition boundary at which the design is due, one host block or more later;
    the first block that reaches that boundary with the design done crossfades to it
    there (Convolver::fadeTo()), over the partitions until the next design can be due,
    so that a moving cutoff glides from design to design. So the audio thread never
    designs, waits or allocates, and when the service keeps up, the result is the
    same whatever the timing, block for block. Offline (mayWait), a block that
    reaches a due design still being made designs it itself, or waits for the service
    that is already at it.

    Each response slot has one owner at a time. The convolvers own the slot they play
    and the slots of the crossfades scheduled on them (bookedForConvolvers()); the
    design service owns the one slot it was asked to design into (serviceSlot), from
    request() until planBlock() takes the design; every other slot is free. A slot
    goes to the service only when no convolver of any channel plays, fades to or has
    queued it: handOverSlot() checks the convolvers themselves at every hand-over and
    counts a slot the bookkeeping thinks free while a convolver holds it as a
    violation (getNumOwnershipViolations(); an assertion in debug builds), never
    handing that one over. A crossfade counts as ended once the slowest channel's
    convolver has begun its last partition, so the channels need not run in step for
    this to hold; the band split keeps them on one partition clock all the same, so
    that every channel crossfades on the same samples.

    Only prepare() allocates. */
class CrossoverFir
{
public:
    enum class Kind
    {
        lowPass, // the low crossover's low-pass
        highPass // the high crossover's high-pass
    };

    /** Sizes everything: FIRs of firLength taps at sampleRate, numChannels
        convolvers, and host blocks of up to maxBlockSamples processing samples (which
        decides how far ahead a design is due). Plays silence until a design. With
        inputsOf (prepared just before with the same FIR length and at least as many
        channels), each channel's convolver follows that one's: the two run together
        through OV::Convolver::processWith() and share each input transform; clear()
        then leaves the shared input as it is. Allocates. */
    void prepare (Kind kind, float sampleRate, int firLength, int numChannels, int maxBlockSamples,
                  CrossoverFir* inputsOf = nullptr);

    /** Frees what prepare() made; prepare() again before any other use. */
    void release();

    /** Silences the convolvers (a crossfade under way ends on its new response). */
    void clear() noexcept;

    /** Designs the FIR for cutoffHz and slopeMode (1 = 24 dB/oct, 0 = 12 dB/oct) and
        plays it from the next partition on. Not for the audio thread while a worker
        may be designing for this filter. */
    void designNow (float cutoffHz, int slopeMode) noexcept;

    /** The offsets in a block at which a design may be asked for: count of them,
        spacing apart from the first. */
    struct Openings
    {
        int first = 0, count = 0, spacing = 0;
    };

    /** Once per block on the audio thread, before the convolvers run the block:
        takes a finished design and schedules its crossfade, or, while the filter is
        not in use, plays it at once. Returns where in the block a design may be asked
        for: at partition boundaries while the filter plays (so that a request falls
        on the same sample whatever the blocks), at the block's start while it does not. */
    Openings planBlock (int numSamples, bool inUse, bool mayWait) noexcept;

    /** Whether a design for these would differ from the last one asked for. */
    bool wants (float cutoffHz, int slopeMode, bool exact) const noexcept
    {
        return cutoffHz != lastCutoff || slopeMode != lastSlope || (exact && !lastExact);
    }

    /** Asks for a design at opening number opening of the last planBlock(): an exact
        one for a cutoff at rest, a quick one for a cutoff on the move (see design()). */
    void request (int opening, float cutoffHz, int slopeMode, bool exact) noexcept;

    /** On the design service's thread: makes the design asked for, if one is waiting. Returns
        whether it did. */
    bool designRequested() noexcept;

    /** Whether a design has been asked for and is not finished yet. */
    bool isDesignPending() const noexcept;

    OV::Convolver& convolver (size_t channel) noexcept { return convolvers[channel]; }
    size_t getNumChannels() const noexcept { return convolvers.size(); }

    /** Designs made by designNow() and by the worker, for tests. */
    int getNumDesignsNow() const noexcept { return designsNow; }
    int getNumWorkerDesigns() const noexcept { return workerDesigns.load (std::memory_order_relaxed); }

    /** Crossfades scheduled by planBlock(), for tests. */
    int getNumCrossfades() const noexcept { return crossfades; }

    /** Hand-overs that found a slot the bookkeeping thought free still held by a
        convolver (and refused it): 0 unless the ownership rules are broken. */
    int getNumOwnershipViolations() const noexcept { return ownershipViolations; }

    /** For tests: request() makes the design at once on the calling thread, as a
        service would that designs the instant it is asked, so that every hand-over
        is followed by a write into the slot handed over. */
    void setDesignAtOnceWhenAsked (bool shouldDesignAtOnce) noexcept { designAtOnceWhenAsked = shouldDesignAtOnce; }

    /** The taps of the last design (for tests). */
    const std::vector<float>& getTaps() const noexcept { return taps; }

private:
    enum Handshake : int
    {
        idle,      // no request out
        requested, // written by the audio thread, waiting
        designing, // taken by the worker or, offline, by the audio thread
        ready      // designed, waiting for the audio thread
    };

    /** The FIR: the IIR section's impulse response, its magnitude spectrum made zero
        phase and centred, back in time. An exact design takes JUCE's complex FFT, with
        which the FIRs have always been designed, so that a crossover at rest sounds as
        it always has to the last bit; a quick one, for a cutoff on the move, FFTW's
        real FFT, several times faster, whose taps differ from those by rounding. */
    void design (float cutoffHz, int slopeMode, bool exact, OV::PartitionedResponse& into) noexcept;

    /** The partition boundaries a block of numSamples reaches, on the convolvers'
        clock: numbers started + 1 ... last. */
    struct BlockSpan
    {
        std::int64_t started = 0, last = 0;
        int toNext = 0, partitionSize = 0;
    };
    BlockSpan spanOf (int numSamples) const noexcept;

    /** The openings of a block from boundary on (remembered for request()). */
    Openings openingsFrom (const BlockSpan& span, std::int64_t boundary) noexcept;

    /** Who owns a slot, as the bookkeeping has it. */
    enum class Owner
    {
        nobody,
        convolvers, // the one playing, or a crossfade scheduled
        service     // the one design asked for and not yet taken
    };
    Owner ownerOf (int slot) const noexcept
    {
        return slot == serviceSlot ? Owner::service : (bookedForConvolvers (slot) ? Owner::convolvers : Owner::nobody);
    }

    bool bookedForConvolvers (int slot) const noexcept;
    /** Whether a convolver of any channel plays, fades to or has queued the slot. */
    bool heldByConvolvers (int slot) const noexcept;
    /** A slot nobody owns, for the service (or designNow()); -1 if none is. */
    int handOverSlot() noexcept;

    /** The crossfades whose last partition every channel has begun give their old
        slot back: the one they faded to becomes the one playing. */
    void retireEndedFades() noexcept;
    std::int64_t slowestClock() const noexcept;

    /** Whether the service's design is due in this block (at its boundary while the
        filter plays, at once while it does not) and made. Offline, a due design still
        waiting is made here, or waited for. */
    bool dueDesignReady (const BlockSpan& span, bool inUse, bool mayWait) noexcept;

    /** The service's slot goes to the convolvers: played at once (the filter is not in
        use), or crossfaded to from partition first. */
    void playDesignAtOnce() noexcept;
    void scheduleCrossfade (std::int64_t first) noexcept;

    Kind kind = Kind::lowPass;
    float sampleRate = 44100.0f;
    int firLength = 1024;
    std::int64_t designDelay = 1; // partitions from a request to its due boundary

    std::vector<OV::Convolver> convolvers;
    std::vector<std::unique_ptr<OV::PartitionedResponse>> slots;
    int activeSlot = 0, serviceSlot = -1;
    int fadeLength = 1; // partitions

    // The crossfades scheduled and not ended, the earlier first: a slot and the
    // partition that prepares its crossfade.
    struct Fade
    {
        int slot = -1;
        std::int64_t first = 0;
    };
    std::array<Fade, 2> fades{};
    int numFades = 0;
    std::int64_t fadesFreeFrom = 0; // the first partition a new crossfade may prepare

    // The request: written by the audio thread while the handshake is idle, read by
    // whoever designs after taking it.
    std::atomic<int> handshake{idle};
    float requestCutoff = 0.0f;
    int requestSlope = 1;
    bool requestExact = true;
    std::int64_t requestDue = 0;
    std::int64_t firstOpening = 0; // the boundary of planBlock()'s first opening
    float lastCutoff = -1.0f;
    int lastSlope = -1;
    bool lastExact = true;

    // The design's working buffers.
    std::array<CrossoverSections::State, 2> impulseState{};
    std::vector<float> taps;
    std::vector<std::complex<float>> timeDomain, spectrum;
    std::unique_ptr<juce::dsp::FFT> designFFT;
    std::unique_ptr<OV::RealFft> quickDesignTransform, loadTransform;

    int designsNow = 0, crossfades = 0, ownershipViolations = 0;
    bool designAtOnceWhenAsked = false;
    std::atomic<int> workerDesigns{0};
};
} // namespace Dovrel
