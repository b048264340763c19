/*
 * Runs one block through the effect: input gain and the pre stage per channel, then a three-band
 * split with per-band dynamics over channel pairs, then the swing meters, the post stage and
 * output gain. configure() copies a ParameterSnapshot into the band settings and keeps it as
 * targets; process() plans the block into segments that end on grid points counted from prepare(),
 * so crossover cutoffs step and gain-computer values glide linearly from one grid point to the
 * next. It then hands the block to processLanes() or a reference path. Ramps carry per-sample
 * movement, where a null pointer means the parameter holds its configured value. prepare() must
 * run first: it sets the grid and sizes the segment and meter buffers.
 */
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

    // How far each stage's input swings below and above zero, for the curve displays:
    // the four detectors (pre negative, pre positive, post negative, post positive) as
    // the lanes of one vector, each step giving what OV::EnvelopeDetector::advance gives
    // with the input clamped as the display needs, so that the four chains of dependent
    // steps run as one. The editor reads only the latest swing, so it is published
    // once, after the run.
    void publishSwings (const float* pre, const float* post, int numSamples,
                        const std::array<OV::EnvelopeDetector*, 4>& detectors, EngineLevels& levels) noexcept
    {
        // An empty block publishes nothing; the detectors and the published levels keep their
        // values.
        if (numSamples <= 0)
            return;

        using F = FloatLanes;
        // The four detectors fill exactly the four lanes.
        static_assert (F::size == 4);
        // Aligned staging arrays, so that each group of four floats loads and stores as one
        // vector.
        alignas (16) std::array<float, 4> values{}, attack{}, release{};
        for (size_t i = 0; i < 4; ++i)
        {
            values[i] = detectors[i]->envelope;
            attack[i] = detectors[i]->attackCoefficient;
            release[i] = detectors[i]->releaseCoefficient;
        }
        auto envelope = F::load_aligned (values.data());
        const auto attackLanes = F::load_aligned (attack.data()), releaseLanes = F::load_aligned (release.data());
        // Negative lanes clamp to [-1, 0] and positive lanes to [0, 1], so a sample feeds only the
        // detector of its sign: -0.3 gives -0.3 in the negative lanes and 0 in the positive ones.
        alignas (16) constexpr std::array<float, 4> lowest{-1.0f, 0.0f, -1.0f, 0.0f}, highest{0.0f, 1.0f, 0.0f, 1.0f};
        const auto lower = F::load_aligned (lowest.data()), upper = F::load_aligned (highest.data());

        // Each step needs the previous envelope, so the samples run in order; only the four
        // detectors run side by side.
        for (int n = 0; n < numSamples; ++n)
        {
            // juce::jlimit, lane by lane.
            alignas (16) const std::array<float, 4> inputs{pre[n], pre[n], post[n], post[n]};
            const auto x = F::load_aligned (inputs.data());
            const auto input = xsimd::select (x < lower, lower, xsimd::select (upper < x, upper, x));

            // Squaring the clamped input gives each lane a value between 0 and 1, whatever its
            // sign.
            const auto value = input * input;
            // Each lane takes the attack coefficient when its squared input is above its envelope,
            // and the release coefficient otherwise.
            const auto coefficient = xsimd::select (value > envelope, attackLanes, releaseLanes);
            // OV::EnvelopeDetector also flushes what falls below float's smallest normal;
            // the engine runs with denormals flushed to zero, so nothing here is ever one.
            envelope = value + (envelope - value) * coefficient;
        }

        // The envelopes are written back so that the next block carries on from here.
        envelope.store_aligned (values.data());
        for (size_t i = 0; i < 4; ++i)
            detectors[i]->envelope = values[i];

        // The negative detectors' levels are stored negated, so the negative swing is published
        // below zero.
        levels.preLevelNegative.store (-detectors[0]->currentLevel(), std::memory_order_relaxed);
        levels.preLevelPositive.store (detectors[1]->currentLevel(), std::memory_order_relaxed);
        levels.postLevelNegative.store (-detectors[2]->currentLevel(), std::memory_order_relaxed);
        levels.postLevelPositive.store (detectors[3]->currentLevel(), std::memory_order_relaxed);
    }

    using ComputerValues = DynamicsProcessor::ComputerValues;

    // Member pointers to the nine gain-computer fields, so that comparison, per-segment
    // interpolation and the piece-by-piece advance each handle every field in one loop. A field of
    // ComputerValues that is missing here takes part in none of them.
    constexpr float ComputerValues::*computerFields[] = {
        &ComputerValues::inputGain,       &ComputerValues::attack,         &ComputerValues::release,
        &ComputerValues::thresholdBottom, &ComputerValues::thresholdTop,   &ComputerValues::slopeBottom,
        &ComputerValues::slopeTop,        &ComputerValues::outputOffsetDb, &ComputerValues::outputGain};

    // Compares every listed field of all three bands exactly, so even the smallest difference
    // counts as unequal and keeps a glide going.
    bool equal (const std::array<ComputerValues, 3>& a, const std::array<ComputerValues, 3>& b) noexcept
    {
        for (size_t band = 0; band < 3; ++band)
            for (auto field : computerFields)
                if (a[band].*field != b[band].*field)
                    return false;
        return true;
    }
} // namespace

// The three processors get pointers to this chain's band settings, which configure() fills in
// place.
ProcessingChain::ProcessingChain (EngineLevels& levelsToPublish)
    : levels (levelsToPublish),
      lowDynamics (&lowBandSettings),
      midDynamics (&midBandSettings),
      highDynamics (&highBandSettings)
{
}

void ProcessingChain::prepare (float processingSampleRate, float hostSampleRate, int channels, int maxSamples,
                               bool withLinearPhase)
{
    sampleRate = processingSampleRate;
    // The processing rate over the host rate, rounded and at least 1. For example, 192 kHz
    // processing at a 48 kHz host gives 4, so the grid spacing is gridHostSamples times 4.
    const auto factor = std::max (1, (int) std::lround (sampleRate / std::max (1.0f, hostSampleRate)));
    gridSamples = gridHostSamples * factor;
    // A block of maxSamples passes at most maxSamples / gridSamples grid points, plus a partial
    // segment at each end. For example, 512 samples on a 64-sample grid gives room for 10
    // segments.
    segments.assign ((size_t) (std::max (1, maxSamples) / gridSamples + 2), {});
    numSegments = 0;
    // Grid points are counted from here, so prepare() restarts the grid.
    clock = 0;
    dynamicsAtRest = true;

    numChannels = std::max (0, channels);
    preStageInput.assign ((size_t) std::max (0, maxSamples), 0.0f);
    splitter.reset (sampleRate, hostSampleRate, numChannels, maxSamples, withLinearPhase);

    // Attack and release come from the speedFactor that configure() set last; the ratios come from
    // each band's fixed tuning.
    for (auto [dynamics, tuning] : bandDynamics())
    {
        dynamics->reset (sampleRate, numChannels, tuning->attackMsFor (speedFactor),
                         tuning->releaseMsFor (speedFactor));
        dynamics->setRatios (tuning->ratioBottom, tuning->ratioTop, tuning->expansionRatioBottom,
                             tuning->expansionRatioTop);
    }

    // All four swing detectors get the same setup.
    for (auto* detector : {&preNegativeDetector, &prePositiveDetector, &postNegativeDetector, &postPositiveDetector})
        detector->prepare (sampleRate, 0.0f, 150.0f, true, false);

    bandsSkipped = false;
}

void ProcessingChain::clearState() noexcept
{
    splitter.clearState();

    for (auto [dynamics, tuning] : bandDynamics())
        dynamics->clearEnvelopes();

    // Zeroed envelopes make the swing meters start from silence.
    for (auto* detector : {&preNegativeDetector, &prePositiveDetector, &postNegativeDetector, &postPositiveDetector})
        detector->envelope = 0.0f;

    // The glides start over at their targets: so do the gain computers.
    dynamicsAtRest = true;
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
        // The band settings hold thresholds in their real units via realValue, while the snapshot
        // keeps each parameter in its own range.
        bands[b]->thresholdBottom = realValue (bandParameters.thresholdBottom[b], p.thresholdBottom[b]);
        bands[b]->thresholdTop = realValue (bandParameters.thresholdTop[b], p.thresholdTop[b]);
        bands[b]->expansion = p.expansion[b];
        bands[b]->bypass = p.bypass[b];
        bands[b]->solo = p.solo[b];
    }

    // Every band gets the same flag, which is set when at least one solo is on.
    const auto anySolo = p.solo[0] || p.solo[1] || p.solo[2];
    for (auto* band : bands)
        band->anySoloActive = anySolo;

    preDistortionSettings = {p.preDist, p.preDrive, p.preType, p.preGain};
    postDistortionSettings = {p.postDist, p.postDrive, p.postType, p.postGain};

    // Speed maps to one factor for all bands, and each band's tuning turns it into its own attack
    // and release times.
    speedFactor = DynamicsProcessor::speedFactorFor (p.speed);
    const auto tunings = bandDynamics();
    for (auto [dynamics, tuning] : tunings)
        dynamics->setTimes (tuning->attackMsFor (speedFactor), tuning->releaseMsFor (speedFactor));

    // Bands coming back from an all-bands bypass start from silence: the split and
    // the detectors hold nothing from before they stopped.
    allBandsBypassed = p.allBandsBypassed();
    // bandsSkipped still describes the last block here, so this clearing runs only on the block
    // where the bands come back.
    if (bandsSkipped && !allBandsBypassed)
    {
        splitter.clearState();
        for (auto [dynamics, tuning] : tunings)
            dynamics->clearEnvelopes();
    }

    for (size_t b = 0; b < 3; ++b)
    {
        // The detector gain and the output offset depend on whether the band expands, as its
        // tuning gives.
        bands[b]->detectorGainDb = tunings[b].second->detectorGainDbFor (bands[b]->expansion);
        bands[b]->outputOffsetDb = tunings[b].second->outputOffsetDbFor (bands[b]->expansion);
        bands[b]->depth = p.depth;
        bands[b]->gain = p.gain[b];
        // The gain is kept in two forms: the parameter value, and the linear factor of its
        // decibels.
        bands[b]->gainLinear = gainForDecibels (realValue (bandParameters.gain[b], p.gain[b]));
    }

    // The splitter takes them in process(), where it is known whether they glide.
    targets = p;
    lowCutoffTarget = cutoffHzFor (p.lowBandCutoff);
    highCutoffTarget = cutoffHzFor (p.highBandCutoff);
    // Slope mode 0 is the softer slope, 1 the other.
    slopeMode = p.softerMultibandSlope ? 0 : 1;
    numBands = p.numBands;
    linearPhase = p.linearPhase;

    // An amount at or below 0.00001 counts as off, and then the stage runs only while its amount
    // ramps (see stageRuns).
    preDistortionActive = preDistortionSettings.amount > 0.00001f;
    postDistortionActive = postDistortionSettings.amount > 0.00001f;

    // Called only after every band setting above has been written.
    for (auto [dynamics, tuning] : tunings)
        dynamics->configure();

    preDistortion.update();
    postDistortion.update();
    // Each stage's user gain is kept so that processStageSample can build a shape when drive or
    // type move.
    stageUserGains = {DistortionStage::userGainFor (preDistortionSettings.gain),
                      DistortionStage::userGainFor (postDistortionSettings.gain)};
}

void ProcessingChain::prepareLinearPhase (const ParameterSnapshot& p)
{
    // Reads the cutoffs and the slope from the snapshot itself, not from the stored targets; the
    // Nyquist clamp in cutoffHzFor needs the rate set by prepare().
    splitter.prepareLinearPhase (cutoffHzFor (p.lowBandCutoff), cutoffHzFor (p.highBandCutoff),
                                 p.softerMultibandSlope ? 0 : 1);
}

void ProcessingChain::designFilters() noexcept
{
    splitter.updateFilters (lowCutoffTarget, highCutoffTarget, slopeMode, numBands, linearPhase);
    // The FIRs are designed here only outside linear phase.
    if (!linearPhase)
        splitter.designFirs();
}

float ProcessingChain::cutoffHzFor (float parameter) const noexcept
{
    auto hz = cutoffRange.convertFrom0to1 (parameter);
    // The cap sits just below half the rate. At 32 kHz it is 15920.4 Hz, so a 20 kHz setting gives
    // 15920.4 Hz. The 20 Hz floor is checked last, so it wins at very low rates.
    const auto highest = sampleRate / 2.01f;
    if (hz > highest)
        hz = highest;
    if (hz < 20.0f)
        hz = 20.0f;
    return hz;
}

ProcessingChain::BandValues ProcessingChain::configuredValues() const noexcept
{
    BandValues values{};
    // With no channels prepared, all values stay zero.
    if (numChannels == 0)
        return values;

    const DynamicsProcessor* processors[] = {&lowDynamics, &midDynamics, &highDynamics};
    for (size_t b = 0; b < 3; ++b)
        values[b] = processors[b]->configuredValues (0);
    return values;
}

ProcessingChain::BandValues ProcessingChain::gridValuesAt (const Ramps& ramps, int n) const noexcept
{
    // Each parameter comes from its ramp at sample n when it has one, else from the configured
    // target.
    const auto& p = targets;
    const auto valueAt = [n] (const float* ramp, float target) { return ramp != nullptr ? ramp[n] : target; };
    const auto depth = valueAt (ramps.depth, p.depth);
    // Speed can ramp, so attack and release are worked out afresh at each grid point.
    const auto factor = DynamicsProcessor::speedFactorFor (valueAt (ramps.speed, p.speed));

    const DynamicsProcessor* processors[] = {&lowDynamics, &midDynamics, &highDynamics};
    const DynamicsProcessor::BandTuning* tunings[] = {&DynamicsProcessor::lowBand, &DynamicsProcessor::midBand,
                                                      &DynamicsProcessor::highBand};
    BandValues values{};
    for (size_t b = 0; b < 3; ++b)
    {
        // Expansion has no ramp; it comes from the band's current settings.
        const auto expansion = processors[b]->getSettings().expansion;
        values[b] = processors[b]->valuesFor (
            realValue (bandParameters.thresholdBottom[b], valueAt (ramps.thresholdBottom[b], p.thresholdBottom[b])),
            realValue (bandParameters.thresholdTop[b], valueAt (ramps.thresholdTop[b], p.thresholdTop[b])), depth,
            tunings[b]->detectorGainDbFor (expansion), tunings[b]->outputOffsetDbFor (expansion),
            tunings[b]->attackMsFor (factor), tunings[b]->releaseMsFor (factor));
    }
    return values;
}

void ProcessingChain::planSegments (const Ramps& ramps, int numSamples) noexcept
{
    // In linear phase, cutoff ramps do not split the block into IIR segments; planLinearPhase in
    // process() handles them.
    const auto crossoversMove = !linearPhase && (ramps.lowCutoff != nullptr || ramps.highCutoff != nullptr);
    // The dynamics keep moving while the last glide has not reached rest, even when no ramp is
    // present.
    auto dynamicsMove = !dynamicsAtRest || ramps.depth != nullptr || ramps.speed != nullptr;
    for (size_t b = 0; b < 3; ++b)
        dynamicsMove = dynamicsMove || ramps.thresholdBottom[b] != nullptr || ramps.thresholdTop[b] != nullptr;

    auto lowHz = splitter.getLowCutoff(), highHz = splitter.getHighCutoff();
    const auto atRest = configuredValues();

    // What a glide of the gain computers that starts later starts from.
    if (!dynamicsMove)
        lastGridValues = previousGridValues = atRest;

    if (!crossoversMove && !dynamicsMove)
    {
        // Nothing moves: one segment spans the whole block at the splitter's current cutoffs.
        segments[0] = {0, numSamples, lowHz, highHz, false, {}};
        numSegments = 1;
        return;
    }

    const auto grid = (std::int64_t) gridSamples;
    numSegments = 0;

    for (int start = 0; start < numSamples;)
    {
        // Grid points are counted from preparation, so that they fall on the same
        // samples whatever the blocks.
        const auto time = clock + start;
        // For example, with a 64-sample grid and clock at 100, the first segment is 36 samples
        // past a grid point and ends at start 28 (time 128). There new values are taken, and later
        // segments run 64 samples each.
        const auto sinceGridPoint = (int) (time % grid);

        // Cutoffs and grid values change only on grid points. A block that starts between them
        // keeps those of the last point, possibly taken in an earlier block, which is why they are
        // members.
        if (sinceGridPoint == 0)
        {
            if (crossoversMove)
            {
                if (ramps.lowCutoff != nullptr)
                    lowHz = cutoffHzFor (ramps.lowCutoff[start]);
                if (ramps.highCutoff != nullptr)
                    highHz = cutoffHzFor (ramps.highCutoff[start]);
            }

            if (dynamicsMove)
            {
                previousGridValues = lastGridValues;
                lastGridValues = gridValuesAt (ramps, start);
            }
        }

        auto& segment = segments[(size_t) numSegments++];
        segment.start = start;
        segment.end = std::min (numSamples, start + gridSamples - sinceGridPoint);
        segment.lowCutoff = lowHz;
        segment.highCutoff = highHz;
        // A segment glides unless its last two grid points both equal the at-rest values.
        segment.dynamicsGlide =
            dynamicsMove && !(equal (lastGridValues, previousGridValues) && equal (lastGridValues, atRest));

        if (segment.dynamicsGlide)
            for (size_t b = 0; b < 3; ++b)
                for (auto field : computerFields)
                {
                    // Values step linearly from the previous grid point's to the last one's over
                    // one grid interval, so they reach the last values at the next grid point. A
                    // segment that starts partway begins sinceGridPoint steps in: 36 samples in
                    // gives previous + 36 × step.
                    const auto step = (lastGridValues[b].*field - previousGridValues[b].*field) / (float) gridSamples;
                    segment.glide.step[b].*field = step;
                    segment.glide.start[b].*field = previousGridValues[b].*field + step * (float) sinceGridPoint;
                }

        start = segment.end;
    }

    // Checked after the block's last grid point, so the next block knows whether the glide goes
    // on.
    dynamicsAtRest = equal (lastGridValues, previousGridValues) && equal (lastGridValues, atRest);
}

void ProcessingChain::process (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept
{
    const auto numSamples = (int) block.getNumSamples();

    // A crossover that glides keeps, up to the block's first grid point, what the
    // last one gave it; the FIRs follow through designs made by the design service.
    splitter.followFilters (ramps.lowCutoff != nullptr ? splitter.getLowCutoff() : lowCutoffTarget,
                            ramps.highCutoff != nullptr ? splitter.getHighCutoff() : highCutoffTarget, slopeMode,
                            numBands, linearPhase);
    // For linear phase, the planner can ask for the cutoff at any sample n: from the ramp when
    // there is one, else the target.
    splitter.planLinearPhase (
        numSamples, ramps.lowCutoff != nullptr, ramps.highCutoff != nullptr, nonRealtime,
        [&] (int n) { return ramps.lowCutoff != nullptr ? cutoffHzFor (ramps.lowCutoff[n]) : lowCutoffTarget; },
        [&] (int n) { return ramps.highCutoff != nullptr ? cutoffHzFor (ramps.highCutoff[n]) : highCutoffTarget; });

    // Runs after followFilters, so it reads the splitter's cutoffs as they stand after that call.
    planSegments (ramps, numSamples);

    // A reference path, when set, processes the block instead of processLanes, using the same
    // plan.
    if (referencePath != nullptr)
        referencePath (*this, block, ramps, meterChannel);
    else
        processLanes (block, ramps, meterChannel);

    // The clock advances only after processing, so the next block's grid position follows on,
    // sample for sample.
    clock += numSamples;
}

bool ProcessingChain::stageRuns (size_t stage, const Ramps& ramps) const noexcept
{
    // A stage runs when its configured amount is on, or while its amount ramps, even from zero.
    return (stage == 0 ? preDistortionActive : postDistortionActive) || ramps.stages[stage].amount != nullptr;
}

float ProcessingChain::processStageSample (size_t stage, float x, int n, const Ramps& ramps) const noexcept
{
    const auto& distortion = stage == 0 ? preDistortion : postDistortion;
    const auto gain = stage == 0 ? ramps.preGain[n] : ramps.postGain[n];
    const auto& moving = ramps.stages[stage];

    // With no stage parameter moving, the stage's prepared state is used, with only mix and gain
    // read per sample.
    if (!moving.moves())
        return distortion.processSample (x, ramps.mix[n], gain);

    const auto& settings = stage == 0 ? preDistortionSettings : postDistortionSettings;
    const auto amount = moving.amount != nullptr ? moving.amount[n] : settings.amount;

    // With drive and type fixed, the stage's current shape still holds and only the amount varies.
    if (moving.drive == nullptr && moving.type == nullptr)
        return DistortionStage::processSample (x, ramps.mix[n], gain, amount, distortion.getShape());

    // Otherwise a shape is built for every sample from the ramped or configured drive and type.
    const auto shape =
        DistortionStage::shapeFor (moving.drive != nullptr ? moving.drive[n] : settings.drive,
                                   moving.type != nullptr ? moving.type[n] : settings.type, stageUserGains[stage]);
    return DistortionStage::processSample (x, ramps.mix[n], gain, amount, shape);
}

void ProcessingChain::processLanes (juce::dsp::AudioBlock<float> block, const Ramps& ramps, int meterChannel) noexcept
{
    // Only channels that are both in the block and prepared are processed; any others pass through
    // untouched.
    const auto channels = std::min ((int) block.getNumChannels(), numChannels);
    const auto numSamples = (int) block.getNumSamples();

    for (int c = 0; c < channels; ++c)
        processStageIn (block.getChannelPointer ((size_t) c), numSamples, ramps, c == meterChannel);

    // In linear phase, the band split starts and stops at the block's start on every
    // channel, so that all channels' convolvers run on one partition clock and
    // crossfade on the same samples (the split starts from silence there, so the
    // first sample is as clean as any). In the IIR modes, a block that starts or stops
    // the split switches it one sample in on the first channel and at the block's
    // start on the others, the start the IIR modes' saved renders and reference hold.
    if (linearPhase && numSamples > 0)
        bandsSkipped = allBandsBypassed;

    // In linear phase, bandsSkipped was just set to allBandsBypassed, so starts and stops are both
    // false there.
    const auto starts = numSamples > 0 && bandsSkipped && !allBandsBypassed;
    const auto stops = numSamples > 0 && !bandsSkipped && allBandsBypassed;

    // The split runs in every block that is not skipped and in the block where it starts; in a
    // stopping block, it touches only the first sample of the first channel.
    if (!bandsSkipped || starts)
        for (int c = 0; c < channels; c += 2)
        {
            auto* left = block.getChannelPointer ((size_t) c);
            auto* right = c + 1 < channels ? block.getChannelPointer ((size_t) c + 1) : nullptr;
            // When stopping, to is 0, so the segment loop processes nothing and the channels keep
            // their full-band samples.
            auto from = 0, to = stops ? 0 : numSamples;

            if ((starts || stops) && c == 0)
            {
                // The first sample of the one channel of the pair that splits it (if any):
                // the right one when the split starts, the left one when it stops.
                if (right != nullptr || stops)
                {
                    // The single-sample call uses the first segment's cutoffs.
                    splitter.moveCutoffs (segments[0].lowCutoff, segments[0].highCutoff);
                    // When starting, the right channel is split from its first sample, called
                    // alone as channel c + 1; the left's first sample passes unsplit, and a mono
                    // first channel splits nothing at sample 0.
                    if (starts)
                        processPairBands (c + 1, right, nullptr, segments[0], 0, 1, ramps);
                    else
                        processPairBands (c, left, nullptr, segments[0], 0, 1, ramps);
                }
                // For the first pair, the segment loop then begins at sample 1.
                from = 1;
            }

            for (int i = 0; i < numSegments; ++i)
            {
                const auto& segment = segments[(size_t) i];
                const auto segmentStart = std::max (segment.start, from), segmentEnd = std::min (segment.end, to);
                if (segmentStart >= segmentEnd)
                    continue;

                splitter.moveCutoffs (segment.lowCutoff, segment.highCutoff);

                // Each processPairBands call covers at most framesPerPiece samples.
                for (int start = segmentStart; start < segmentEnd; start += framesPerPiece)
                    processPairBands (c, left, right, segment, start, std::min (framesPerPiece, segmentEnd - start),
                                      ramps);
            }
        }

    // An empty block leaves bandsSkipped as it was, so a start or a stop waits for a block with
    // samples.
    if (numSamples > 0)
        bandsSkipped = allBandsBypassed;

    for (int c = 0; c < channels; ++c)
        processStageOut (block.getChannelPointer ((size_t) c), numSamples, ramps, c == meterChannel);
}

void ProcessingChain::processStageIn (float* samples, int numSamples, const Ramps& ramps, bool metered) noexcept
{
    for (int n = 0; n < numSamples; ++n)
        samples[n] *= ramps.inputGain[n];

    // The meter copy is taken after the input gain and before the pre stage, and is cut to
    // preStageInput's size.
    if (metered)
        std::copy_n (samples, std::min (numSamples, (int) preStageInput.size()), preStageInput.data());

    // A stage whose parameters move but which does not run (amount off and not ramping) is skipped
    // like an inactive one.
    if (ramps.stages[0].moves() && stageRuns (0, ramps))
        for (int n = 0; n < numSamples; ++n)
            samples[n] = processStageSample (0, samples[n], n, ramps);
    else if (preDistortionActive)
        for (int n = 0; n < numSamples; ++n)
            samples[n] = preDistortion.processSample (samples[n], ramps.mix[n], ramps.preGain[n]);
}

void ProcessingChain::processPairBands (int firstChannel, float* left, float* right, const Segment& segment, int start,
                                        int numSamples, const Ramps& ramps) noexcept
{
    // Splits one or two channels of the piece into frames, each holding every band of both
    // channels as lanes.
    splitter.splitPair (kernels, firstChannel, left + start, right != nullptr ? right + start : nullptr, numSamples,
                        frames.data());

    // A segment longer than a piece (only one that does not glide) starts each piece afresh.
    auto glide = segment.glide;
    // For a piece that begins later in a segment, the glide start is advanced by the samples
    // already done: a piece 32 samples in adds 32 × step.
    if (segment.dynamicsGlide && start != segment.start)
        for (size_t b = 0; b < 3; ++b)
            for (auto field : computerFields)
                glide.start[b].*field += glide.step[b].*field * (float) (start - segment.start);

    // right != nullptr tells the kernels whether the second channel's lanes are live.
    const auto peaks = DynamicsLanes::process (
        kernels, {&lowDynamics, &midDynamics, &highDynamics}, firstChannel, right != nullptr, frames.data(), numSamples,
        ramps.mix + start, {ramps.bandGain[0] + start, ramps.bandGain[1] + start, ramps.bandGain[2] + start},
        segment.dynamicsGlide ? &glide : nullptr);

    EngineLevels::Band* bandLevels[] = {&levels.low, &levels.mid, &levels.high};
    // The peaks of each piece can only raise the published band levels.
    for (size_t b = 0; b < 3; ++b)
    {
        EngineLevels::raisePeak (bandLevels[b]->inputLevel, peaks.input[b]);
        EngineLevels::raisePeak (bandLevels[b]->outputLevel, peaks.output[b]);
    }

    // Each channel is rebuilt as the sum of its three processed bands; a missing right channel is
    // skipped.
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
    // The meters set the input saved in processStageIn against the signal after the bands, before
    // the post stage and the output gain.
    if (metered)
        publishSwings (preStageInput.data(), samples, std::min (numSamples, (int) preStageInput.size()),
                       {&preNegativeDetector, &prePositiveDetector, &postNegativeDetector, &postPositiveDetector},
                       levels);

    if (ramps.stages[1].moves() && stageRuns (1, ramps))
        for (int n = 0; n < numSamples; ++n)
            samples[n] = processStageSample (1, samples[n], n, ramps);
    else if (postDistortionActive)
        for (int n = 0; n < numSamples; ++n)
            samples[n] = postDistortion.processSample (samples[n], ramps.mix[n], ramps.postGain[n]);

    // The output gain comes last, after the post stage.
    for (int n = 0; n < numSamples; ++n)
        samples[n] *= ramps.outputGain[n];
}
} // namespace Dovrel
