/*
 * Runs the processing for the host. prepare sizes three chains, at the host rate and at 2x and 8x,
 * together with their oversamplers, glides and bypass paths. process cuts each host block into
 * pieces no longer than the prepared size. processPiece then sanitises the input and records it as
 * dry, runs the chain picked by the oversample mode, and applies the bypass paths before checking
 * the output. The chains' crossover FIRs join a shared design service each time linear phase is
 * set up.
 */
#include "engine/DovrelEngine.h"

#include <cstring>

namespace Dovrel
{
namespace
{
    // The oversampling factor per chain index; it matches the oversamplers prepared with 1 and 3
    // stages, 2^1 and 2^3.
    constexpr std::array<int, 3> factors{1, 2, 8};

    int chainIndexFor (int oversampleMode) noexcept
    {
        // Any other mode, negatives included, selects the host-rate chain.
        return oversampleMode == 1 || oversampleMode == 2 ? oversampleMode : 0;
    }

    // By the bits, so that no floating-point mode or compiler option can hide a NaN.
    bool isFinite (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        // An exponent field of all ones marks an infinity or a NaN: infinity's 0x7f800000 fails
        // the test, while 1.0f's 0x3f800000 passes.
        return (bits & 0x7f800000u) != 0x7f800000u;
    }

    // Branch-free, so that the compiler runs both loops as SIMD.
    void replaceNonFinite (float* samples, int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
            samples[n] = isFinite (samples[n]) ? samples[n] : 0.0f;
    }

    bool allFinite (const float* samples, int numSamples) noexcept
    {
        std::uint32_t nonFinite = 0;
        for (int n = 0; n < numSamples; ++n)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + n, sizeof bits);
            nonFinite |= (std::uint32_t) ((bits & 0x7f800000u) == 0x7f800000u);
        }
        return nonFinite == 0;
    }
} // namespace

DovrelEngine::DovrelEngine() = default;

void DovrelEngine::prepare (double sampleRate, int maximumExpectedSamplesPerBlock, int channels)
{
    // process returns at once until the last line of prepare sets this flag again, and leaving the
    // design service first keeps the service off the FIRs while they are rebuilt.
    prepared = false;
    designShare.leave();
    numChannels = std::max (0, channels);
    // At least 1, so that the piece loop in process always advances.
    maximumBlockSize = std::max (1, maximumExpectedSamplesPerBlock);
    hostSampleRate = (float) sampleRate;

    oversampler2x.prepare (numChannels, 1, maximumBlockSize);
    oversampler8x.prepare (numChannels, 3, maximumBlockSize);
    latency2x = (int) oversampler2x.getLatencyInSamples();
    latency8x = (int) oversampler8x.getLatencyInSamples();

    // Linear phase is built up front unless it is on demand, in which case it is built only if
    // wanted now; the snapshot enables it only when it is both wanted and built.
    const auto withLinearPhase = !linearPhaseOnDemand || linearPhaseWanted;
    linearPhasePrepared.store (withLinearPhase, std::memory_order_release);
    snapshot.linearPhase = linearPhaseWanted && withLinearPhase;

    for (size_t i = 0; i < chains.size(); ++i)
    {
        auto& chain = chains[i];
        // Each chain gets its own rate and block size: at 48 kHz with 512-sample blocks, chain 2
        // runs at 384 kHz with 4096-sample blocks.
        chain.prepare ((float) factors[i] * hostSampleRate, hostSampleRate, numChannels, maximumBlockSize * factors[i],
                       withLinearPhase);
        chain.configure (snapshot);
        chain.designFilters();
    }
    // Read from the host-rate chain only and used by latencyFor for every oversample mode.
    crossoverLatency = chains[0].getSplitter().getLatencySamples();
    if (withLinearPhase)
        joinDesignService (snapshot.linearPhase);

    // Sized for the highest rate and the largest oversampled block, so any chain can use the
    // glides.
    glides.prepare (sampleRate, sampleRate * factors.back(), maximumBlockSize, maximumBlockSize * factors.back());
    hostBypassFade.prepare (sampleRate, maximumBlockSize);
    hostBypassDelay.prepare (sampleRate, maximumBlockSize);

    noise.prepare (hostSampleRate, numChannels);
    dryInput.prepare (numChannels, maximumExpectedSamplesPerBlock, hostSampleRate);

    // Starting from the host-rate chain means a 2x or 8x mode registers as a change, so that chain
    // is cleared and the glide rate is set.
    activeOversampler = nullptr;
    oversamplingFactor = 1;
    activeChainIndex = 0;
    checkAndUpdateOversampler (snapshot.oversampleMode);

    // The next updateGlideTargets jumps straight to the targets instead of gliding from stale
    // values.
    glidesStartAtTarget = true;
    meterChannel = 0;
    prepared = true;
}

void DovrelEngine::joinDesignService (bool inLinearPhase)
{
    std::vector<CrossoverFir*> firs;
    for (auto& chain : chains)
    {
        firs.push_back (&chain.getSplitter().getLowFir());
        firs.push_back (&chain.getSplitter().getHighFir());
    }
    designShare.join (std::move (firs), inLinearPhase);
}

void DovrelEngine::prepareLinearPhase (const ParameterSnapshot& parameters)
{
    // Does nothing before prepare or once linear phase is built, so repeated calls are cheap.
    if (!prepared || isLinearPhasePrepared())
        return;

    // Each chain's split is the audio thread's only once it is made and designed.
    for (auto& chain : chains)
        chain.prepareLinearPhase (parameters);

    // Leaving and then rejoining makes the service pick up the FIRs the chains have just made.
    designShare.leave();
    joinDesignService (parameters.linearPhase);
    // Published with release ordering, only after every chain is ready.
    linearPhasePrepared.store (true, std::memory_order_release);
}

void DovrelEngine::reset() noexcept
{
    clearSignalState();
    dryInput.clearState();
    glidesStartAtTarget = true;
}

void DovrelEngine::clearSignalState() noexcept
{
    for (auto& chain : chains)
        chain.clearState();

    oversampler2x.reset();
    oversampler8x.reset();
    noise.clearState();
}

bool DovrelEngine::checkAndUpdateOversampler (int oversampleMode) noexcept
{
    const auto index = chainIndexFor (oversampleMode);
    oversamplingFactor = factors[(size_t) index];
    // The factor and the oversampler are set on every call, even when the chain stays the same.
    activeOversampler = index == 1 ? &oversampler2x : (index == 2 ? &oversampler8x : nullptr);

    if (index == activeChainIndex)
        return false;

    activeChainIndex = index;

    // What takes over holds whatever it had when it last ran: start it from silence.
    chains[(size_t) index].clearState();
    // Skipped while prepare runs, because prepare calls this before setting prepared.
    if (activeOversampler != nullptr && prepared)
        activeOversampler->reset();

    glides.setProcessingRate ((double) chains[(size_t) index].getSampleRate());

    return true;
}

int DovrelEngine::getOversamplerLatency (int oversampleMode) const noexcept
{
    return oversampleMode == 1 ? latency2x : (oversampleMode == 2 ? latency8x : 0);
}

int DovrelEngine::latencyFor (const ParameterSnapshot& p) const noexcept
{
    // The crossover latency counts only when linear phase is both wanted and built and a split is
    // in use. For example, three bands at 2x report latency2x + crossoverLatency, while one band,
    // or all bands bypassed, report latency2x alone.
    const auto linearPhase =
        p.linearPhase && isLinearPhasePrepared() && p.numBands != 1 && !p.allBandsBypassed() ? crossoverLatency : 0;
    return getOversamplerLatency (p.oversampleMode) + linearPhase;
}

void DovrelEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (!prepared)
        return;

    juce::ScopedNoDenormals noDenormals;
    designShare.setLinearPhase (snapshot.linearPhase);

    // A host may send more than it announced: the buffers hold the announced size.
    const auto total = buffer.getNumSamples();
    // A 1000-sample block with a 512-sample maximum runs as pieces of 512 and 488.
    for (int start = 0; start < total; start += maximumBlockSize)
        processPiece (buffer, start, std::min (maximumBlockSize, total - start));
}

void DovrelEngine::updateGlideTargets() noexcept
{
    glides.setTargets (snapshot);
    hostBypassFade.setTarget (hostBypassed ? 1.0f : 0.0f);

    // Unheard, the bypass's dry path simply follows the latency.
    const auto latency = latencyFor (snapshot);
    // A jump on the first block or while the bypass is silent, otherwise a gradual move, so an
    // audible bypass never clicks on a latency change.
    if (glidesStartAtTarget || !hostBypassHeard())
        hostBypassDelay.jumpTo (latency);
    else
        hostBypassDelay.moveTo (latency);

    if (glidesStartAtTarget)
    {
        glides.jumpToTargets();
        hostBypassFade.jumpToTarget();
        glidesStartAtTarget = false;
    }
}

void DovrelEngine::applyHostBypass (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    const auto taps = hostBypassDelay.next (numSamples);
    const auto* amount = hostBypassFade.fill (numSamples);

    // A null fromGain means no delay change is under way, so one tap is enough.
    if (taps.fromGain == nullptr)
        dryInput.blend (buffer, start, numSamples, taps.to, amount);
    else
        dryInput.blendAcross (buffer, start, numSamples, taps.from, taps.to, taps.fromGain, taps.toGain, amount);
}

void DovrelEngine::processPiece (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    const auto bufferChannels = buffer.getNumChannels();

    // A bad sample from upstream enters as silence, the dry path included, so that
    // it can never poison a filter, a detector or the noise follower.
    if (!buffer.hasBeenCleared())
        for (int c = 0; c < bufferChannels; ++c)
            replaceNonFinite (buffer.getWritePointer (c, start), numSamples);

    // The last channel with any signal in the piece becomes the metered one; all-silent pieces
    // leave it unchanged.
    for (int c = 0; c < bufferChannels; ++c)
        if (!buffer.hasBeenCleared() && buffer.getMagnitude (c, start, numSamples) > 0.0f)
            meterChannel = c;
    // Recorded after sanitising but before noise and processing, so the bypass paths output the
    // clean input.
    dryInput.write (buffer, start, numSamples);

    checkAndUpdateOversampler (snapshot.oversampleMode);
    auto& chain = chains[(size_t) activeChainIndex];
    chain.configure (snapshot);
    noise.setLevel (snapshot.noise);
    updateGlideTargets();

    const auto noiseRamps = glides.fillNoise (numSamples);
    noise.process (buffer, start, numSamples, noiseRamps.mix, noiseRamps.level);

    auto hostBlock = juce::dsp::AudioBlock<float> (buffer).getSubBlock ((size_t) start, (size_t) numSamples);
    // Upsampling needs the buffer's channel count to match the prepared one; otherwise the chain
    // runs on the host-rate block.
    const auto upsample = activeOversampler != nullptr && numChannels > 0 && bufferChannels == numChannels;
    auto block = upsample ? activeOversampler->processSamplesUp (hostBlock) : hostBlock;

    const auto length = (int) block.getNumSamples();
    // The ramps match the block's length, which is the oversampled length when upsampling.
    const auto ramps = glides.fill (length);
    chain.process (block, ramps, meterChannel);

    if (upsample)
        activeOversampler->processSamplesDown (hostBlock);

    // The processed output is replaced by the dry input, delayed to line up with the current
    // latency.
    if (snapshot.bypassAll && bufferChannels > 0 && numSamples > 0)
        dryInput.substitute (buffer, start, numSamples, latencyFor (snapshot));

    if (hostBypassHeard() && bufferChannels > 0 && numSamples > 0)
        applyHostBypass (buffer, start, numSamples);

    // Checked last, so a non-finite value from any stage is caught; the first bad channel ends the
    // piece.
    for (int c = 0; c < bufferChannels; ++c)
        if (!allFinite (buffer.getReadPointer (c, start), numSamples))
            return resetAfterFault (buffer, start, numSamples);
}

// Finite input can still overflow somewhere (a huge sample through +32 dB of gain
// and a resonant filter): rather than let the state stay poisoned, start again from
// silence.
void DovrelEngine::resetAfterFault (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept
{
    // Every channel of this piece is silenced, not only the bad one; earlier pieces of the host
    // block keep their output.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, start, numSamples);

    clearSignalState();
}
} // namespace Dovrel
