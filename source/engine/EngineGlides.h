#pragma once

#include "engine/ParameterGlide.h"
#include "engine/ParameterSnapshot.h"
#include "engine/ProcessingChain.h"

#include <array>

namespace Dovrel
{
/** The glides of every continuous parameter: the processing-rate ones, whose values
    the chain takes per sample (ProcessingChain::Ramps), and the host-rate ones of
    the noise.

    Each block: setTargets() with the block's parameters, then fill() for the
    oversampled block and fillNoise() for the host block. A parameter at rest gives
    no ramp of its own (a null pointer in the ramps), so that the chain runs exactly
    as it does for a steady setting; the gains always give one, exactly 1 (or the
    gain itself) at rest. */
class EngineGlides
{
public:
    /** The noise's per-sample mix, and its parameter (0 = off), or nullptr for a
        noise parameter at rest. */
    struct NoiseRamps
    {
        const float* mix = nullptr;
        const float* level = nullptr;
    };

    /** Allocates. The processing-rate glides start at hostRate. */
    void prepare (double hostRate, double maxProcessingRate, int maxHostSamples, int maxProcessingSamples);

    /** For the processing-rate glides; any glide under way ends at its target. */
    void setProcessingRate (double rate) noexcept;

    /** The targets for the next block. */
    void setTargets (const ParameterSnapshot& parameters) noexcept;

    /** Ends every glide: the next block starts at the targets. */
    void jumpToTargets() noexcept;

    /** The ramps of the next numSamples processing-rate samples. */
    ProcessingChain::Ramps fill (int numSamples) noexcept;

    /** The noise's ramps for the next numSamples host samples. */
    NoiseRamps fillNoise (int numSamples) noexcept;

private:
    template <typename Function> void forEachProcessingGlide (Function&& function) noexcept
    {
        for (auto* glide :
             {&inputGain, &outputGain, &mix, &preGain, &postGain, &depth, &speed, &lowCutoff, &highCutoff})
            function (*glide);
        for (auto& band : bands)
            for (auto* glide : {&band.gain, &band.thresholdBottom, &band.thresholdTop})
                function (*glide);
        for (auto& stage : stages)
            for (auto* glide : {&stage.amount, &stage.drive, &stage.type})
                function (*glide);
    }

    struct Band
    {
        ParameterGlide gain, thresholdBottom, thresholdTop;
    };

    struct Stage
    {
        ParameterGlide amount, drive, type;
    };

    ParameterGlide inputGain, outputGain, mix, preGain, postGain, depth, speed, lowCutoff, highCutoff;
    std::array<Band, 3> bands;
    std::array<Stage, 2> stages;
    ParameterGlide noiseMix, noiseLevel;
};
} // namespace Dovrel
