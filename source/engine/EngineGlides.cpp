/*
 * Keeps one glide per continuous parameter and turns each block's parameter values into per-sample
 * ramps. The processing-rate glides feed ProcessingChain::Ramps for the oversampled block, and the
 * two noise glides run at the host rate. setTargets() sets where every glide heads; fill() and
 * fillNoise() then advance them by the block's length. Each should therefore be called once per
 * block, after setTargets().
 */
#include "engine/EngineGlides.h"
#include "dsp/DistortionStage.h"
#include "dsp/GainMath.h"
#include "parameters/ParameterTable.h"

namespace Dovrel
{
void EngineGlides::prepare (double hostRate, double maxProcessingRate, int maxHostSamples, int maxProcessingSamples)
{
    // The processing-rate glides start at the host rate but are sized for the highest processing
    // rate and block length, so that a later setProcessingRate() never allocates.
    forEachProcessingGlide ([&] (ParameterGlide& glide)
                            { glide.prepare (hostRate, maxProcessingRate, maxProcessingSamples); });
    noiseMix.prepare (hostRate, hostRate, maxHostSamples);
    noiseLevel.prepare (hostRate, hostRate, maxHostSamples);
}

void EngineGlides::setProcessingRate (double rate) noexcept
{
    // The noise glides are left alone, since they always run at the host rate.
    forEachProcessingGlide ([rate] (ParameterGlide& glide) { glide.setSampleRate (rate); });
}

void EngineGlides::setTargets (const ParameterSnapshot& p) noexcept
{
    // Below full mix the in and out gains span less, so that a blend never jumps.
    using P = ParameterIndex;
    // Mix values above 1 count as 1. At mix 0.5 a full input setting spans only half of the
    // parameter's display maximum in dB, so a blend never jumps.
    const auto mixScale = std::min (p.mix, 1.0f);
    inputGain.setTarget (gainForDecibels (describe (P::in).displayMax * mixScale * p.in));
    outputGain.setTarget (gainForDecibels (describe (P::out).displayMax * mixScale * p.out));
    mix.setTarget (p.mix);
    preGain.setTarget (DistortionStage::userGainFor (p.preGain));
    postGain.setTarget (DistortionStage::userGainFor (p.postGain));
    depth.setTarget (p.depth);
    speed.setTarget (p.speed);
    lowCutoff.setTarget (p.lowBandCutoff);
    highCutoff.setTarget (p.highBandCutoff);

    for (size_t b = 0; b < 3; ++b)
    {
        // The band gain is mapped through realValue() to dB and then to a linear gain.
        bands[b].gain.setTarget (gainForDecibels (realValue (bandParameters.gain[b], p.gain[b])));
        bands[b].thresholdBottom.setTarget (p.thresholdBottom[b]);
        bands[b].thresholdTop.setTarget (p.thresholdTop[b]);
    }

    // Index 0 holds the pre-distortion stage and index 1 the post stage, in the same order as
    // stages.
    const float amounts[] = {p.preDist, p.postDist}, drives[] = {p.preDrive, p.postDrive},
                types[] = {p.preType, p.postType};
    for (size_t s = 0; s < 2; ++s)
    {
        stages[s].amount.setTarget (amounts[s]);
        stages[s].drive.setTarget (drives[s]);
        stages[s].type.setTarget (types[s]);
    }

    // The noise follows the same mix as the chain, but glides at the host rate.
    noiseMix.setTarget (p.mix);
    noiseLevel.setTarget (p.noise);
}

void EngineGlides::jumpToTargets() noexcept
{
    forEachProcessingGlide ([] (ParameterGlide& glide) { glide.jumpToTarget(); });
    noiseMix.jumpToTarget();
    noiseLevel.jumpToTarget();
}

ProcessingChain::Ramps EngineGlides::fill (int numSamples) noexcept
{
    ProcessingChain::Ramps ramps;
    // Input gain, output gain and mix use fill(), so they always yield a ramp.
    ramps.inputGain = inputGain.fill (numSamples);
    ramps.outputGain = outputGain.fill (numSamples);
    ramps.mix = mix.fill (numSamples);
    // The pre, post and band gains use fillRelative(). The remaining glides use fillMoving(),
    // which gives nullptr at rest, so a steady setting keeps the chain on its unramped path.
    ramps.preGain = preGain.fillRelative (numSamples);
    ramps.postGain = postGain.fillRelative (numSamples);
    ramps.depth = depth.fillMoving (numSamples);
    ramps.speed = speed.fillMoving (numSamples);
    ramps.lowCutoff = lowCutoff.fillMoving (numSamples);
    ramps.highCutoff = highCutoff.fillMoving (numSamples);

    for (size_t b = 0; b < 3; ++b)
    {
        ramps.bandGain[b] = bands[b].gain.fillRelative (numSamples);
        ramps.thresholdBottom[b] = bands[b].thresholdBottom.fillMoving (numSamples);
        ramps.thresholdTop[b] = bands[b].thresholdTop.fillMoving (numSamples);
    }

    for (size_t s = 0; s < 2; ++s)
    {
        ramps.stages[s].amount = stages[s].amount.fillMoving (numSamples);
        ramps.stages[s].drive = stages[s].drive.fillMoving (numSamples);
        ramps.stages[s].type = stages[s].type.fillMoving (numSamples);
    }

    return ramps;
}

EngineGlides::NoiseRamps EngineGlides::fillNoise (int numSamples) noexcept
{
    NoiseRamps ramps;
    ramps.mix = noiseMix.fill (numSamples);
    ramps.level = noiseLevel.fillMoving (numSamples);
    return ramps;
}
} // namespace Dovrel
