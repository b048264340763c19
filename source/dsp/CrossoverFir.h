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
    block post the cutoff a design is wanted for, and a worker thread (the engine's
    FirDesignWorker) designs it in designRequested(). The request names the
    partition boundary at which the design is due, one host block or more later;
    the first block that reaches that boundary with the design done crossfades to it
    there (Convolver::fadeTo()), over the partitions until the next design can be due,
    so that a moving cutoff glides from design to design. So the audio thread never
    designs, waits or allocates, and when the worker keeps up, the result is the
    same whatever the timing, block for block. Offline (mayWait), a block that
    reaches a due design still being made designs it itself, or waits for the worker
    that is already at it.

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
        decides how far ahead a design is due). Plays silence until a design. Allocates. */
    void prepare (Kind kind, float sampleRate, int firLength, int numChannels, int maxBlockSamples);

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

    /** On the worker thread: makes the design asked for, if one is waiting. Returns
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
    int freeSlot() const noexcept;
    void settleFades() noexcept;

    Kind kind = Kind::lowPass;
    float sampleRate = 44100.0f;
    int firLength = 1024;
    std::int64_t designDelay = 1; // partitions from a request to its due boundary

    std::vector<OV::Convolver> convolvers;
    std::vector<std::unique_ptr<OV::PartitionedResponse>> slots;
    int activeSlot = 0, workerSlot = -1;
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

    int designsNow = 0, crossfades = 0;
    std::atomic<int> workerDesigns{0};
};
} // namespace Dovrel
