#include "engine/ProcessingChain.h"
#include "dsp/GainMath.h"
#include "parameters/ParameterTable.h"

#include "ParamTypes/LogNormRange.h"

namespace Dovrel
{
namespace
{
    // The crossover parameters' own range: 20 Hz ... 20 kHz, logarithmic.
    const juce::NormalisableRange<float> cutoffRange = OV::LogNormRange (20.0f, 20000.0f);

    // How far a stage's input swings below and above zero, for the curve display.
    void publishSwing (float x, OV::EnvelopeDetector& negative, OV::EnvelopeDetector& positive,
                       std::atomic<float>& negativeLevel, std::atomic<float>& positiveLevel) noexcept
    {
        negativeLevel.store (-negative.processSample (juce::jlimit (-1.0f, 0.0f, x)), std::memory_order_relaxed);
        positiveLevel.store (positive.processSample (juce::jlimit (0.0f, 1.0f, x)), std::memory_order_relaxed);
    }

    // The same for a run of samples: the editor reads only the latest swing, so it is
    // published once, after the run.
    void publishSwing (const float* samples, int numSamples, OV::EnvelopeDetector& negative,
                       OV::EnvelopeDetector& positive, std::atomic<float>& negativeLevel,
                       std::atomic<float>& positiveLevel) noexcept
    {
        if (numSamples <= 0)
            return;

        for (int n = 0; n < numSamples; ++n)
        {
            negative.advance (juce::jlimit (-1.0f, 0.0f, samples[n]));
            positive.advance (juce::jlimit (0.0f, 1.0f, samples[n]));
        }
        negativeLevel.store (-negative.currentLevel(), std::memory_order_relaxed);
        positiveLevel.store (positive.currentLevel(), std::memory_order_relaxed);
    }
} // namespace

ProcessingChain::ProcessingChain (EngineLevels& levelsToPublish)
    : levels (levelsToPublish),
      lowDynamics (
          &lowBandSettings, [this] (float level) { EngineLevels::raisePeak (levels.low.inputLevel, level); },
          [this] (float level) { EngineLevels::raisePeak (levels.low.outputLevel, level); }),
      midDynamics (
          &midBandSettings, [this] (float level) { EngineLevels::raisePeak (levels.mid.inputLevel, level); },
          [this] (float level) { EngineLevels::raisePeak (levels.mid.outputLevel, level); }),
      highDynamics (
          &highBandSettings, [this] (float level) { EngineLevels::raisePeak (levels.high.inputLevel, level); },
          [this] (float level) { EngineLevels::raisePeak (levels.high.outputLevel, level); })
{
}

void ProcessingChain::prepare (float processingSampleRate, float hostSampleRate, int numChannels)
{
    sampleRate = processingSampleRate;
    splitter.reset (sampleRate, hostSampleRate, numChannels);

    for (auto [dynamics, tuning] : bandDynamics())
    {
        dynamics->reset (sampleRate, numChannels, tuning->attackMsFor (speedFactor),
                         tuning->releaseMsFor (speedFactor));
        dynamics->setRatios (tuning->ratioBottom, tuning->ratioTop, tuning->expansionRatioBottom,
                             tuning->expansionRatioTop);
    }

    for (auto* detector : {&preNegativeDetector, &prePositiveDetector, &postNegativeDetector, &postPositiveDetector})
        detector->prepare (sampleRate, 0.0f, 150.0f, true, false);

    bandSamples.assign ((size_t) std::max (0, numChannels), {});
    bandsSkipped = false;
}

void ProcessingChain::clearState() noexcept
{
    splitter.clearState();

    for (auto [dynamics, tuning] : bandDynamics())
        dynamics->clearEnvelopes();

    for (auto* detector : {&preNegativeDetector, &prePositiveDetector, &postNegativeDetector, &postPositiveDetector})
        detector->envelope = 0.0f;

    for (auto& bands : bandSamples)
        bands = {};
}

std::array<std::pair<DynamicsProcessor*, const DynamicsProcessor::BandTuning*>, 3>
ProcessingChain::bandDynamics() noexcept
{
    return {{{&lowDynamics, &DynamicsProcessor::lowBand},
             {&midDynamics, &DynamicsProcessor::midBand},
             {&highDynamics, &DynamicsProcessor::highBand}}};
}

void ProcessingChain::configure (const ParameterSnapshot& p) noexcept
{
    BandSettings* bands[3] = {&lowBandSettings, &midBandSettings, &highBandSettings};

    for (size_t b = 0; b < 3; ++b)
    {
        bands[b]->thresholdBottom = realValue (bandParameters.thresholdBottom[b], p.thresholdBottom[b]);
        bands[b]->thresholdTop = realValue (bandParameters.thresholdTop[b], p.thresholdTop[b]);
        bands[b]->expansion = p.expansion[b];
        bands[b]->bypass = p.bypass[b];
        bands[b]->solo = p.solo[b];
    }

    const auto anySolo = p.solo[0] || p.solo[1] || p.solo[2];
    for (auto* band : bands)
        band->anySoloActive = anySolo;

    preDistortionSettings = {p.preDist, p.preDrive, p.preType, p.preGain};
    postDistortionSettings = {p.postDist, p.postDrive, p.postType, p.postGain};

    speedFactor = DynamicsProcessor::speedFactorFor (p.speed);
    const auto tunings = bandDynamics();
    for (auto [dynamics, tuning] : tunings)
        dynamics->setTimes (tuning->attackMsFor (speedFactor), tuning->releaseMsFor (speedFactor));

    // Bands coming back from an all-bands bypass start from silence: the split and
    // the detectors hold nothing from before they stopped.
    allBandsBypassed = p.allBandsBypassed();
    if (bandsSkipped && !allBandsBypassed)
    {
        splitter.clearState();
        for (auto [dynamics, tuning] : tunings)
            dynamics->clearEnvelopes();
    }

    for (size_t b = 0; b < 3; ++b)
    {
        bands[b]->detectorGainDb = tunings[b].second->detectorGainDbFor (bands[b]->expansion);
        bands[b]->outputOffsetDb = tunings[b].second->outputOffsetDbFor (bands[b]->expansion);
        bands[b]->depth = p.depth;
        bands[b]->gain = p.gain[b];
        bands[b]->gainLinear = gainForDecibels (realValue (bandParameters.gain[b], p.gain[b]));
    }

    const auto clampCutoff = [this] (float hz)
    {
        const auto highest = sampleRate / 2.01f;
        if (hz > highest)
            hz = highest;
        if (hz < 20.0f)
            hz = 20.0f;
        return hz;
    };
    const auto lowCutoff = clampCutoff (cutoffRange.convertFrom0to1 (p.lowBandCutoff));
    const auto highCutoff = clampCutoff (cutoffRange.convertFrom0to1 (p.highBandCutoff));
    splitter.updateFilters (lowCutoff, highCutoff, p.softerMultibandSlope ? 0 : 1, p.numBands, p.linearPhase);

    preDistortionActive = preDistortionSettings.amount > 0.00001f;
    postDistortionActive = postDistortionSettings.amount > 0.00001f;

    for (auto [dynamics, tuning] : tunings)
        dynamics->configure();

    preDistortion.update();
    postDistortion.update();
}

void ProcessingChain::process (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept
{
    // A block that starts or stops the band split stops it one sample in, as the
    // per-sample path does: such a block, rare, runs through that path.
    if (scalarPath || bandsSkipped != allBandsBypassed)
        processScalar (block, ramps, meterChannel);
    else
        processLanes (block, ramps, meterChannel);
}

void ProcessingChain::processScalar (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept
{
    const auto numChannels = std::min ((int) block.getNumChannels(), (int) bandSamples.size());
    const auto numSamples = (int) block.getNumSamples();

    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = block.getChannelPointer ((size_t) c);
        const auto metered = c == meterChannel;

        for (int n = 0; n < numSamples; ++n)
            samples[n] = processSample (samples[n], c, n, ramps, metered);
    }
}

void ProcessingChain::processLanes (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept
{
    const auto numChannels = std::min ((int) block.getNumChannels(), (int) bandSamples.size());
    const auto numSamples = (int) block.getNumSamples();

    for (int c = 0; c < numChannels; ++c)
        processStageIn (block.getChannelPointer ((size_t) c), numSamples, ramps, c == meterChannel);

    if (!bandsSkipped)
        for (int c = 0; c < numChannels; c += 2)
        {
            auto* left = block.getChannelPointer ((size_t) c);
            auto* right = c + 1 < numChannels ? block.getChannelPointer ((size_t) c + 1) : nullptr;

            for (int start = 0; start < numSamples; start += framesPerPiece)
                processPairBands (c, left, right, start, std::min (framesPerPiece, numSamples - start), ramps);
        }

    for (int c = 0; c < numChannels; ++c)
        processStageOut (block.getChannelPointer ((size_t) c), numSamples, ramps, c == meterChannel);
}

void ProcessingChain::processStageIn (float* samples, int numSamples, const Ramps& ramps, bool metered) noexcept
{
    for (int n = 0; n < numSamples; ++n)
        samples[n] *= ramps.inputGain[n];

    if (metered)
        publishSwing (samples, numSamples, preNegativeDetector, prePositiveDetector, levels.preLevelNegative,
                      levels.preLevelPositive);

    if (preDistortionActive)
        for (int n = 0; n < numSamples; ++n)
            samples[n] = preDistortion.processSample (samples[n], ramps.mix[n], ramps.preGain[n]);
}

void ProcessingChain::processPairBands (int firstChannel, float* left, float* right, int start, int numSamples,
                                        const Ramps& ramps) noexcept
{
    splitter.splitPair (kernels, firstChannel, left + start, right != nullptr ? right + start : nullptr, numSamples,
                        frames.data());

    const auto peaks = DynamicsLanes::process (
        kernels, {&lowDynamics, &midDynamics, &highDynamics}, firstChannel, frames.data(), numSamples,
        ramps.mix + start, {ramps.bandGain[0] + start, ramps.bandGain[1] + start, ramps.bandGain[2] + start});

    EngineLevels::Band* bandLevels[] = {&levels.low, &levels.mid, &levels.high};
    for (size_t b = 0; b < 3; ++b)
    {
        EngineLevels::raisePeak (bandLevels[b]->inputLevel, peaks.input[b]);
        EngineLevels::raisePeak (bandLevels[b]->outputLevel, peaks.output[b]);
    }

    for (int c = 0; c < 2; ++c)
    {
        auto* samples = c == 0 ? left + start : (right != nullptr ? right + start : nullptr);
        if (samples == nullptr)
            continue;

        const auto low = (size_t) BandFrame::laneOf (0, c), mid = (size_t) BandFrame::laneOf (1, c),
                   high = (size_t) BandFrame::laneOf (2, c);
        for (int n = 0; n < numSamples; ++n)
        {
            const auto& lanes = frames[(size_t) n].lanes;
            samples[n] = lanes[low] + lanes[mid] + lanes[high];
        }
    }
}

void ProcessingChain::processStageOut (float* samples, int numSamples, const Ramps& ramps, bool metered) noexcept
{
    if (metered)
        publishSwing (samples, numSamples, postNegativeDetector, postPositiveDetector, levels.postLevelNegative,
                      levels.postLevelPositive);

    if (postDistortionActive)
        for (int n = 0; n < numSamples; ++n)
            samples[n] = postDistortion.processSample (samples[n], ramps.mix[n], ramps.postGain[n]);

    for (int n = 0; n < numSamples; ++n)
        samples[n] *= ramps.outputGain[n];
}

float ProcessingChain::processSample (float sample, int channel, int n, const Ramps& ramps, bool metered) noexcept
{
    auto x = sample * ramps.inputGain[n];
    const auto mix = ramps.mix[n];

    if (metered)
        publishSwing (x, preNegativeDetector, prePositiveDetector, levels.preLevelNegative, levels.preLevelPositive);

    if (preDistortionActive)
        x = preDistortion.processSample (x, mix, ramps.preGain[n]);

    if (!bandsSkipped)
    {
        auto& bands = bandSamples[(size_t) channel];
        bands = {};
        splitter.splitSample (channel, x, bands.data());

        const auto blend = [mix] (float band, float processed)
        { return mix >= 1.0f ? processed : (1.0f - mix) * band + mix * processed; };

        x = blend (bands[0], lowDynamics.process (bands[0], channel, ramps.bandGain[0][n])) +
            blend (bands[1], midDynamics.process (bands[1], channel, ramps.bandGain[1][n])) +
            blend (bands[2], highDynamics.process (bands[2], channel, ramps.bandGain[2][n]));
    }

    // The split stops one sample after all bands are bypassed.
    bandsSkipped = allBandsBypassed;

    if (metered)
        publishSwing (x, postNegativeDetector, postPositiveDetector, levels.postLevelNegative,
                      levels.postLevelPositive);

    if (postDistortionActive)
        x = postDistortion.processSample (x, mix, ramps.postGain[n]);

    return x * ramps.outputGain[n];
}
} // namespace Dovrel
