#pragma once

#include <atomic>

#include <juce_dsp/juce_dsp.h>

#include "engine/DelayedDryInput.h"
#include "engine/DryDelayCrossfade.h"
#include "engine/EngineGlides.h"
#include "engine/EngineLevels.h"
#include "engine/FirDesignService.h"
#include "engine/GainGlide.h"
#include "engine/HalfBandOversampler.h"
#include "engine/ParameterSnapshot.h"
#include "engine/ProcessingChain.h"
#include "engine/SignalFollowingNoise.h"

#include <array>
#include <memory>

namespace Dovrel
{
/** The whole audio path of the plug-in: signal-following noise, oversampling, the
    processing chain, the gain glides and the latency-aligned global bypass.

    prepare() allocates everything every setting can need: both oversamplers and a
    chain for each oversampling factor, with both kinds of crossover. After that,
    process() never allocates, locks or waits, whatever changes between blocks; what
    a switch brings back into use starts from silence. Samples that are no finite
    numbers enter as silence, and a host block longer than announced is processed
    in pieces of the announced size. */
class DovrelEngine
{
public:
    DovrelEngine();

    /** Sizes everything for the host's rate, largest block and channel count, and
        clears all state. Allocates. */
    void prepare (double sampleRate, int maximumBlockSize, int numChannels);

    /** Back to silence without allocating: every filter, buffer and envelope. */
    void reset() noexcept;

    /** The parameter values for the next blocks. Linear phase plays only once it is
        made (isLinearPhasePrepared()); until then the crossovers are IIR. */
    void setParameters (const ParameterSnapshot& parameters) noexcept
    {
        snapshot = parameters;
        linearPhaseWanted = parameters.linearPhase;
        snapshot.linearPhase = parameters.linearPhase && isLinearPhasePrepared();
    }
    /** The values the blocks run with. */
    const ParameterSnapshot& getParameters() const noexcept { return snapshot; }

    /** What only linear phase needs (the FIRs, their convolvers and delay lines of
        every chain) takes most of an engine's memory. On demand, prepare() makes it
        only when the parameters ask for linear phase, and prepareLinearPhase() makes
        it later; otherwise (the default) prepare() always makes it. Before prepare(). */
    void setLinearPhaseOnDemand (bool onDemand) noexcept { linearPhaseOnDemand = onDemand; }

    /** Off the audio thread, while the audio thread may play: makes the linear-phase
        split of every chain, designed for these parameters' crossovers, if it is not
        made yet. Blocks after it play linear phase when the parameters ask for it.
        Allocates and designs FIRs. */
    void prepareLinearPhase (const ParameterSnapshot& parameters);

    bool isLinearPhasePrepared() const noexcept { return linearPhasePrepared.load (std::memory_order_acquire); }

    /** The host's own bypass: the output fades to the input delayed by the reported
        latency, and back. The chain keeps running, so that it is ready and current
        when the bypass ends. A latency change while the bypass is heard moves the
        dry input from the old delay to the new one over 20 ms instead of jumping
        (see DryDelayCrossfade). */
    void setHostBypassed (bool bypassed) noexcept { hostBypassed = bypassed; }
    bool isHostBypassed() const noexcept { return hostBypassed; }

    /** Processes the buffer in place. Before the first prepare() it leaves the
        buffer alone. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Selects the oversampler for a mode (1 = 2x, 2 = 8x, anything else = none)
        and the chain of that rate. Returns whether the processing rate changed; the
        chain and oversampler that take over then start from silence. */
    bool checkAndUpdateOversampler (int oversampleMode) noexcept;

    /** Latency in host samples for these values, with the figures of the last
        preparation (0 before it). */
    int latencyFor (const ParameterSnapshot& parameters) const noexcept;
    int getOversamplerLatency (int oversampleMode) const noexcept;
    int getCrossoverLatency() const noexcept { return crossoverLatency; }

    /** Offline (a render faster than real time), a block may make or wait for a
        crossover FIR design that is due, so that the output does not depend on how
        fast the design service is; in real time (the default) it never waits. */
    void setNonRealtime (bool isNonRealtime) noexcept
    {
        for (auto& chain : chains)
            chain.setNonRealtime (isNonRealtime);
    }

    /** Leaves the process's FIR design service at once (the host releases the
        engine's resources); the next prepare() joins it again. */
    void releaseResources() { designShare.leave(); }

    /** For the message thread while the engine plays in linear phase: makes sure the
        design service's thread runs (see FirDesignService). Never the audio thread. */
    void wakeCrossoverDesigns() { designShare.wake(); }

    /** For tests and tools, between blocks: waits until every FIR design asked for
        is made, or holds the design service's work for this engine. */
    void waitForCrossoverDesigns() { designShare.waitUntilIdle(); }
    void pauseCrossoverDesigns (bool shouldPause) noexcept { designShare.setPaused (shouldPause); }

    /** For tests: each crossover FIR is designed on the audio thread the instant it is
        asked for (see CrossoverFir::setDesignAtOnceWhenAsked()). */
    void designCrossoversAtOnceWhenAsked (bool shouldDesignAtOnce) noexcept
    {
        for (auto& chain : chains)
            for (auto* fir : {&chain.getSplitter().getLowFir(), &chain.getSplitter().getHighFir()})
                fir->setDesignAtOnceWhenAsked (shouldDesignAtOnce);
    }

    /** The noise's random sequence, for reproducible renders and tests. */
    void setNoiseSeed (juce::int64 seed) noexcept { noise.setSeed (seed); }

    EngineLevels& getLevels() noexcept { return levels; }

    /** Runs the chains' blocks through the tests' per-sample reference model instead
        of the lanes path (nullptr: the lanes path); see ProcessingChain. */
    void setReferencePath (ProcessingChain::ReferencePath path) noexcept
    {
        for (auto& chain : chains)
            chain.setReferencePath (path);
    }

    /** The SIMD loops of the lanes path; the best this machine has unless set. */
    void setKernels (const LaneKernels& kernels) noexcept
    {
        for (auto& chain : chains)
            chain.setKernels (kernels);
    }

    bool isPrepared() const noexcept { return prepared; }
    int getNumChannels() const noexcept { return numChannels; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }
    float getHostSampleRate() const noexcept { return hostSampleRate; }
    float getProcessingSampleRate() const noexcept { return activeChain().getSampleRate(); }
    int getOversamplingFactor() const noexcept { return oversamplingFactor; }
    const HalfBandOversampler* getActiveOversampler() const noexcept { return activeOversampler; }
    const HalfBandOversampler& getOversampler2x() const noexcept { return oversampler2x; }
    const HalfBandOversampler& getOversampler8x() const noexcept { return oversampler8x; }
    const ProcessingChain& activeChain() const noexcept { return chains[(size_t) activeChainIndex]; }
    const DelayedDryInput& getDryInput() const noexcept { return dryInput; }
    const DryDelayCrossfade& getHostBypassDelay() const noexcept { return hostBypassDelay; }
    int getMeterChannel() const noexcept { return meterChannel; }

private:
    void processPiece (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    void updateGlideTargets() noexcept;
    /** Whether the host's bypass is on or fading, so that its dry path is heard. */
    bool hostBypassHeard() const noexcept { return hostBypassFade.isGliding() || hostBypassFade.getTarget() != 0.0f; }
    void applyHostBypass (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    void resetAfterFault (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    /** Filters, convolvers, oversamplers and envelopes back to silence. */
    void clearSignalState() noexcept;
    /** Joins the design service with every chain's FIRs. */
    void joinDesignService (bool inLinearPhase);

    EngineLevels levels;
    ParameterSnapshot snapshot;

    HalfBandOversampler oversampler2x, oversampler8x;
    HalfBandOversampler* activeOversampler = nullptr;
    int oversamplingFactor = 1;

    /** At 1x, 2x and 8x. */
    std::array<ProcessingChain, 3> chains{ProcessingChain{levels}, ProcessingChain{levels}, ProcessingChain{levels}};
    int activeChainIndex = 0;

    EngineGlides glides;
    GainGlide hostBypassFade;
    DryDelayCrossfade hostBypassDelay;
    bool hostBypassed = false;
    bool glidesStartAtTarget = true;

    SignalFollowingNoise noise;
    DelayedDryInput dryInput;

    // After the chains, so that the share leaves before they go.
    juce::SharedResourcePointer<FirDesignService> designService;
    FirDesignService::Share designShare{designService.get()};

    bool prepared = false;
    bool linearPhaseOnDemand = false, linearPhaseWanted = false;
    std::atomic<bool> linearPhasePrepared{false};
    float hostSampleRate = 0.0f;
    int maximumBlockSize = 0;
    int numChannels = 0;
    int meterChannel = 0;
    int latency2x = 0, latency8x = 0, crossoverLatency = 0;
};
} // namespace Dovrel
