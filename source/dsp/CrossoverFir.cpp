#include "dsp/CrossoverFir.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace Dovrel
{
namespace
{
    int log2OfPowerOfTwo (int size)
    {
        int order = 0;
        while ((1 << order) < size)
            ++order;
        return order;
    }

    // The one playing, two crossfades scheduled, the worker's, and one for designNow().
    constexpr int numSlots = 5;
} // namespace

void CrossoverFir::prepare (Kind newKind, float newSampleRate, int newFirLength, int numChannels, int maxBlockSamples,
                            CrossoverFir* inputsOf)
{
    kind = newKind;
    sampleRate = newSampleRate;
    firLength = newFirLength;

    const auto fftSize = 2 * firLength;
    const auto partitionSize = OV::Convolver::partitionSizeFor (fftSize);

    // A design is due one host block after its request at the earliest, so that the
    // worker has the time of a block to make it. While the cutoff keeps moving, a
    // design is asked for as the last one is taken, so one arrives every designDelay
    // partitions; each crossfade takes that long, so that the response glides from
    // design to design all the time.
    designDelay = std::max<std::int64_t> (1, (maxBlockSamples + partitionSize - 1) / partitionSize);
    fadeLength = (int) designDelay;

    jassert (inputsOf == nullptr ||
             (inputsOf->firLength == firLength && (int) inputsOf->convolvers.size() >= numChannels));

    convolvers.clear();
    for (int c = 0; c < std::max (0, numChannels); ++c)
    {
        if (inputsOf != nullptr)
            convolvers.emplace_back (inputsOf->convolvers[(size_t) c].getInput());
        else
            convolvers.emplace_back (fftSize, partitionSize, false);
        convolvers.back().setCrossfadeLength (fadeLength);
    }

    slots.clear();
    for (int s = 0; s < numSlots; ++s)
        slots.push_back (std::make_unique<OV::PartitionedResponse> (firLength, partitionSize));

    taps.assign ((size_t) firLength, 0.0f);
    timeDomain.assign ((size_t) firLength, {});
    spectrum.assign ((size_t) firLength, {});
    designFFT = std::make_unique<juce::dsp::FFT> (log2OfPowerOfTwo (firLength));
    quickDesignTransform = std::make_unique<OV::RealFft> (firLength);
    loadTransform = std::make_unique<OV::RealFft> (2 * partitionSize);

    activeSlot = 0;
    serviceSlot = -1;
    numFades = 0;
    fadesFreeFrom = 0;
    handshake.store (idle);
    lastCutoff = -1.0f;
    lastSlope = -1;
    for (auto& convolver : convolvers)
        convolver.setResponse (slots[0].get());
}

void CrossoverFir::release()
{
    // Swapped with empty ones, which gives the memory back (clear() would keep it).
    decltype (convolvers)().swap (convolvers);
    decltype (slots)().swap (slots);
    decltype (taps)().swap (taps);
    decltype (timeDomain)().swap (timeDomain);
    decltype (spectrum)().swap (spectrum);
    designFFT.reset();
    quickDesignTransform.reset();
    loadTransform.reset();
    activeSlot = 0;
    serviceSlot = -1;
    numFades = 0;
    handshake.store (idle);
}

void CrossoverFir::clear() noexcept
{
    // The partitions count from 0 again; a design asked for stays due as many
    // partitions ahead as it was. (Due a whole delay ahead again, it would never come
    // while the split starts over more often than that.)
    const auto started = convolvers.empty() ? std::int64_t{0} : convolvers.front().getPartitionsStarted();
    requestDue = std::max (std::int64_t{1}, requestDue - started);

    for (auto& convolver : convolvers)
        convolver.reset();

    // The convolvers play the last response scheduled.
    if (numFades > 0)
        activeSlot = fades[(size_t) numFades - 1].slot;
    numFades = 0;
    fadesFreeFrom = 0;
}

void CrossoverFir::design (float cutoffHz, int slopeMode, bool exact, OV::PartitionedResponse& into) noexcept
{
    CrossoverSections::Coefficients lowpass, highpass;
    CrossoverSections::lowAndHighPass (lowpass, highpass, cutoffHz, sampleRate, slopeMode);
    const auto& section = kind == Kind::lowPass ? lowpass : highpass;

    // Sample the IIR filter's impulse response; only its magnitude is kept.
    for (auto& s : impulseState)
        s = {};

    const auto numStages = slopeMode == 1 ? 2 : 1;
    auto* quickTime = quickDesignTransform->timeData();

    for (int n = 0; n < firLength; ++n)
    {
        auto y = n == 0 ? 1.0 : 0.0;

        for (int stage = 0; stage < numStages; ++stage)
            y = CrossoverSections::process (section, impulseState[(size_t) stage], y);

        if (exact)
            timeDomain[(size_t) n] = {(float) y, 0.0f};
        else
            quickTime[n] = (float) y;
    }

    // Zero phase, then an alternating sign: this shifts the response by half the
    // buffer, giving a symmetric filter with a delay of firLength / 2.
    const auto centred = [] (size_t k, const std::complex<float>& bin) -> std::complex<float>
    {
        const auto magnitude = std::hypot (bin.real(), bin.imag());
        return {(k & 1) != 0 ? -magnitude : magnitude, 0.0f};
    };

    if (exact)
    {
        designFFT->perform (timeDomain.data(), spectrum.data(), false);

        for (size_t k = 0; k < spectrum.size(); ++k)
            spectrum[k] = centred (k, spectrum[k]);

        designFFT->perform (spectrum.data(), timeDomain.data(), true);

        for (size_t k = 0; k < taps.size(); ++k)
            taps[k] = timeDomain[k].real();
    }
    else
    {
        // The spectrum of a real response is symmetric: half of it is all of it.
        quickDesignTransform->forward();

        auto* bins = quickDesignTransform->spectrum();
        for (size_t k = 0; k < (size_t) quickDesignTransform->getNumBins(); ++k)
            bins[k] = centred (k, bins[k]);

        quickDesignTransform->inverse();

        const auto scale = 1.0f / (float) firLength;
        for (size_t k = 0; k < taps.size(); ++k)
            taps[k] = quickTime[k] * scale;
    }

    into.load (taps.data(), firLength, *loadTransform);
}

void CrossoverFir::designNow (float cutoffHz, int slopeMode) noexcept
{
    const auto slot = handOverSlot();
    if (slot < 0)
        return;

    // What the service may still deliver was asked for before this: it is dropped.
    handshake.store (idle, std::memory_order_release);
    serviceSlot = -1;

    design (cutoffHz, slopeMode, true, *slots[(size_t) slot]);
    ++designsNow;

    for (auto& convolver : convolvers)
        convolver.setResponse (slots[(size_t) slot].get());
    activeSlot = slot;
    numFades = 0;
    lastCutoff = cutoffHz;
    lastSlope = slopeMode;
    lastExact = true;
}

bool CrossoverFir::bookedForConvolvers (int slot) const noexcept
{
    auto booked = slot == activeSlot;
    for (int f = 0; f < numFades; ++f)
        booked = booked || slot == fades[(size_t) f].slot;
    return booked;
}

bool CrossoverFir::heldByConvolvers (int slot) const noexcept
{
    const auto* response = slots[(size_t) slot].get();
    for (const auto& convolver : convolvers)
        if (convolver.holds (response))
            return true;
    return false;
}

int CrossoverFir::handOverSlot() noexcept
{
    for (int s = 0; s < numSlots; ++s)
    {
        if (ownerOf (s) != Owner::nobody)
            continue;

        if (heldByConvolvers (s))
        {
            // The bookkeeping let go of a slot a convolver still reads.
            ++ownershipViolations;
            jassertfalse;
            continue;
        }

        return s;
    }
    return -1; // with the bookkeeping right, at most four are owned
}

std::int64_t CrossoverFir::slowestClock() const noexcept
{
    auto slowest = convolvers.front().getPartitionsStarted();
    for (const auto& convolver : convolvers)
        slowest = std::min (slowest, convolver.getPartitionsStarted());
    return slowest;
}

void CrossoverFir::retireEndedFades() noexcept
{
    // A crossfade has ended once its last partition has begun, on every channel.
    const auto clock = slowestClock();
    while (numFades > 0 && clock >= fades[0].first + fadeLength)
    {
        activeSlot = fades[0].slot;
        fades[0] = fades[1];
        --numFades;
    }
}

CrossoverFir::BlockSpan CrossoverFir::spanOf (int numSamples) const noexcept
{
    const auto& clock = convolvers.front();
    BlockSpan span;
    span.started = clock.getPartitionsStarted();
    span.partitionSize = clock.getPartitionSize();
    span.toNext = clock.getSamplesToNextPartition();
    const auto reached = span.toNext < numSamples ? 1 + (numSamples - 1 - span.toNext) / span.partitionSize : 0;
    span.last = span.started + reached;
    return span;
}

CrossoverFir::Openings CrossoverFir::openingsFrom (const BlockSpan& span, std::int64_t boundary) noexcept
{
    firstOpening = boundary;
    return {span.toNext + (int) (boundary - span.started - 1) * span.partitionSize, (int) (span.last - boundary + 1),
            span.partitionSize};
}

bool CrossoverFir::dueDesignReady (const BlockSpan& span, bool inUse, bool mayWait) noexcept
{
    if (serviceSlot < 0 || (inUse && requestDue > span.last))
        return false;

    if (mayWait && inUse)
    {
        // Offline, a design due now is made here if nobody has started it.
        auto expected = (int) requested;
        if (handshake.compare_exchange_strong (expected, designing, std::memory_order_acquire))
        {
            design (requestCutoff, requestSlope, requestExact, *slots[(size_t) serviceSlot]);
            handshake.store (ready, std::memory_order_release);
        }

        while (handshake.load (std::memory_order_acquire) != ready)
            std::this_thread::sleep_for (std::chrono::microseconds (50));
    }

    return handshake.load (std::memory_order_acquire) == ready;
}

void CrossoverFir::playDesignAtOnce() noexcept
{
    // Not playing: the convolvers start from silence when they play again, and
    // crossfades they were left with are of no use.
    for (auto& convolver : convolvers)
        convolver.setResponse (slots[(size_t) serviceSlot].get());
    activeSlot = serviceSlot;
    serviceSlot = -1;
    numFades = 0;
    fadesFreeFrom = 0;
    handshake.store (idle, std::memory_order_relaxed);
}

void CrossoverFir::scheduleCrossfade (std::int64_t first) noexcept
{
    for (auto& convolver : convolvers)
        convolver.fadeTo (slots[(size_t) serviceSlot].get(), first);
    fades[(size_t) numFades++] = {serviceSlot, first};
    serviceSlot = -1;
    fadesFreeFrom = first + fadeLength;
    ++crossfades;
    handshake.store (idle, std::memory_order_relaxed);
}

CrossoverFir::Openings CrossoverFir::planBlock (int numSamples, bool inUse, bool mayWait) noexcept
{
    if (convolvers.empty())
        return {};

    retireEndedFades();
    const auto span = spanOf (numSamples);

    if (dueDesignReady (span, inUse, mayWait))
    {
        if (!inUse)
        {
            playDesignAtOnce();
            return {0, 1, 0};
        }

        // The convolvers hold one crossfade under way and one after it.
        const auto first = std::max ({requestDue, span.started + 1, fadesFreeFrom});
        if (first <= span.last && numFades < 2)
        {
            scheduleCrossfade (first);
            return openingsFrom (span, first);
        }
    }

    // One design at a time is in the service's hands.
    if (serviceSlot >= 0)
        return {};

    if (!inUse)
    {
        firstOpening = span.started + 1;
        return {0, 1, 0};
    }

    return span.last > span.started ? openingsFrom (span, span.started + 1) : Openings{};
}

void CrossoverFir::request (int opening, float cutoffHz, int slopeMode, bool exact) noexcept
{
    if (serviceSlot >= 0)
        return;

    const auto slot = handOverSlot();
    if (slot < 0)
        return;

    serviceSlot = slot;
    requestCutoff = cutoffHz;
    requestSlope = slopeMode;
    requestExact = exact;
    requestDue = firstOpening + opening + designDelay;
    lastCutoff = cutoffHz;
    lastSlope = slopeMode;
    lastExact = exact;
    handshake.store (requested, std::memory_order_release);

    if (designAtOnceWhenAsked)
        designRequested();
}

bool CrossoverFir::designRequested() noexcept
{
    auto expected = (int) requested;
    if (!handshake.compare_exchange_strong (expected, designing, std::memory_order_acquire))
        return false;

    design (requestCutoff, requestSlope, requestExact, *slots[(size_t) serviceSlot]);
    workerDesigns.fetch_add (1, std::memory_order_relaxed);
    handshake.store (ready, std::memory_order_release);
    return true;
}

bool CrossoverFir::isDesignPending() const noexcept
{
    const auto state = handshake.load (std::memory_order_acquire);
    return state == requested || state == designing;
}
} // namespace Dovrel
