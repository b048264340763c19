/*
 * Runs the plug-in's whole signal path and its host interface. Each block, processBlock stores the
 * dry input, picks the oversampling rate, copies the parameter atomics into band, distortion and
 * splitter settings, adds level-following noise, and then sends every sample through input gain,
 * pre-distortion, the three-band split with per-band dynamics, post-distortion and output gain.
 * Only prepareToPlay and a change of oversampling rate rebuild the rate-dependent objects.
 * Reported latency is recomputed by updateLatency whenever a latency parameter moves. Its
 * oversampling and linear-phase parts are also kept in atomics, which bypass-all uses to delay the
 * dry signal.
 */
#include "PluginProcessor.h"

#include "PluginEditor.h"

#include "ParameterIDs.h"

namespace
{
// Keeps the highest level since the editor last read it. A load and a store, not
// a compare-and-swap: losing a race against the editor's reset is harmless.
void raisePeak (std::atomic<float>& peak, float level) noexcept
{
    if (level > peak.load())
        peak.store (level);
}

// A toggle parameter counts as on for any stored value other than exactly zero.
bool switchOn (const std::atomic<float>* value) noexcept
{
    return value->load() != 0.0f;
}

// The constructor registers a listener on each of these, so that parameterChanged can recompute
// the reported latency.
const juce::StringArray latencyParameterIDs{ParameterIDs::numBands,       ParameterIDs::linearPhase,
                                            ParameterIDs::oversampleMode, ParameterIDs::bypassLow,
                                            ParameterIDs::bypassMid,      ParameterIDs::bypassHigh};
} // namespace

// Each band's dynamics processor reads its own BandSettings. Its two callbacks raise that band's
// visualiser input and output peaks, which the editor reads and resets.
DovrelAudioProcessor::DovrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Params", createParamLayout()),
      lowDynamics (
          &lowBandSettings, [this] (float level) { raisePeak (lowVisualizerData.inputLevel, level); },
          [this] (float level) { raisePeak (lowVisualizerData.outputLevel, level); }),
      midDynamics (
          &midBandSettings, [this] (float level) { raisePeak (midVisualizerData.inputLevel, level); },
          [this] (float level) { raisePeak (midVisualizerData.outputLevel, level); }),
      highDynamics (
          &highBandSettings, [this] (float level) { raisePeak (highVisualizerData.inputLevel, level); },
          [this] (float level) { raisePeak (highVisualizerData.outputLevel, level); })
{
    random.setSeedRandomly();

    for (const auto& id : latencyParameterIDs)
        apvts.addParameterListener (id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout DovrelAudioProcessor::createParamLayout()
{
    using namespace OV::ParamTypes;
    using Bool = OV::MetaParameter<juce::AudioParameterBool>;
    using Int = OV::MetaParameter<juce::AudioParameterInt>;

    // Every level, gain and threshold parameter is stored in one of these two plain ranges. The dB
    // values are derived from them in updateSettingsFromParameters. The display range passed to
    // each parameter only sets the text that is shown.
    const juce::NormalisableRange<float> unitRange (0.0f, 1.0f, 0.0000001f, 1.0f);
    const juce::NormalisableRange<float> signedRange (-1.0f, 1.0f, 0.0000001f, 1.0f);

    GenericRange::Options level;
    level.decimalPlaces = 1;
    level.appendSuffix = true;
    level.suffix = " dB";

    GenericRange::Options plainNumber;
    plainNumber.decimalPlaces = 1;

    GenericRange::Options signedLevel = level;
    signedLevel.showPlusSign = true;

    GenericRange::Options noiseLevel;
    noiseLevel.decimalPlaces = 0;
    noiseLevel.appendSuffix = true;
    noiseLevel.suffix = " dB";
    noiseLevel.zeroText = "-inf";

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;

    auto linear = [&] (const char* id, const char* name, const juce::NormalisableRange<float>& range,
                       float defaultValue, const GenericRange::Options& options, float displayMin, float displayMax)
    {
        params.push_back (std::make_unique<LinearRange> (juce::ParameterID (id), name, range, defaultValue, options,
                                                         displayMin, displayMax));
    };
    auto toggle = [&] (const char* id, const char* name)
    { params.push_back (std::make_unique<Bool> (juce::ParameterID (id), name, false)); };
    auto percent = [&] (const char* id, const char* name, float defaultValue)
    { params.push_back (std::make_unique<Precentage> (juce::ParameterID (id), name, unitRange, defaultValue)); };
    auto frequency = [&] (const char* id, const char* name, float defaultValue) {
        params.push_back (std::make_unique<FullFrequencyRange> (juce::ParameterID (id), name, unitRange, defaultValue));
    };

    namespace ID = ParameterIDs;
    // Thresholds map 0..1 onto -80..0 dB as 80 * v - 80, so the default of 0.49 is -40.8 dB and
    // 0.5775 is -33.8 dB.
    linear (ID::thresholdBottomLow, "Threshold Bottom Low", unitRange, 0.49f, level, -80.0f, 0.0f);
    linear (ID::thresholdTopLow, "Threshold Top Low", unitRange, 0.5775f, level, -80.0f, 0.0f);
    linear (ID::thresholdBottomMid, "Threshold Bottom Mid", unitRange, 0.4775f, level, -80.0f, 0.0f);
    linear (ID::thresholdTopMid, "Threshold Top Mid", unitRange, 0.6225f, level, -80.0f, 0.0f);
    linear (ID::thresholdBottomHigh, "Threshold Bottom High", unitRange, 0.49f, level, -80.0f, 0.0f);
    linear (ID::thresholdTopHigh, "Threshold Top High", unitRange, 0.55625f, level, -80.0f, 0.0f);
    toggle (ID::expansionLow, "Expansion Low");
    toggle (ID::expansionMid, "Expansion Mid");
    toggle (ID::expansionHigh, "Expansion High");
    toggle (ID::soloLow, "Solo Low");
    toggle (ID::soloMid, "Solo Mid");
    toggle (ID::soloHigh, "Solo High");
    toggle (ID::bypassLow, "Bypass Low");
    toggle (ID::bypassMid, "Bypass Mid");
    toggle (ID::bypassHigh, "Bypass High");
    percent (ID::preDist, "Pre Distortion Amount", 0.0f);
    percent (ID::postDist, "Post Distortion Amount", 0.0f);
    percent (ID::preDrive, "Pre Distortion Drive", 0.0f);
    percent (ID::postDrive, "Post Distortion Drive", 0.0f);
    // Stored on the unit range but displayed from 0 to the last distortion function's index.
    linear (ID::preType, "Pre Distortion Type", unitRange, 0.0f, plainNumber, 0.0f,
            (float) (totalNumDistortionFunctions - 1));
    linear (ID::postType, "Post Distortion Type", unitRange, 0.0f, plainNumber, 0.0f,
            (float) (totalNumDistortionFunctions - 1));
    linear (ID::preGain, "Pre Distortion Gain", signedRange, 0.0f, signedLevel, -24.0f, 24.0f);
    linear (ID::postGain, "Post Distortion Gain", signedRange, 0.0f, signedLevel, -24.0f, 24.0f);
    linear (ID::in, "In", signedRange, 0.0f, signedLevel, -32.0f, 32.0f);
    percent (ID::speed, "Speed", 1.0f);
    percent (ID::depth, "Depth", 1.0f);
    linear (ID::out, "Out", signedRange, 0.0f, signedLevel, -32.0f, 32.0f);
    percent (ID::mix, "Mix", 1.0f);
    linear (ID::gainLow, "Gain Low", signedRange, 0.0f, signedLevel, -24.0f, 24.0f);
    linear (ID::gainMid, "Gain Mid", signedRange, 0.0f, signedLevel, -24.0f, 24.0f);
    linear (ID::gainHigh, "Gain High", signedRange, 0.0f, signedLevel, -24.0f, 24.0f);
    frequency (ID::lowBandCutoff, "Crossover Low", 0.214977f);
    frequency (ID::highBandCutoff, "Crossover High", 0.69897f);
    // The choice index 0, 1 or 2 is read by checkAndUpdateOversampler as a factor of 1, 2 or 8.
    params.push_back (std::make_unique<OptionInt> (juce::ParameterID (ID::oversampleMode), "Oversample Mode",
                                                   std::vector<juce::String>{"1x", "2x", "8x"}, 0));
    // Ranges from 1 to 3 bands and defaults to 3.
    params.push_back (std::make_unique<Int> (juce::ParameterID (ID::numBands), "Num Bands", 1, 3, 3));
    toggle (ID::softerMultibandSlope, "Softer Multiband Slope");
    toggle (ID::linearPhase, "Linear Phase");
    linear (ID::noise, "Noise", unitRange, 0.0f, noiseLevel, -65.0f, 0.0f);
    toggle (ID::bypassAll, "Bypass All");

    return {params.begin(), params.end()};
}

const juce::String DovrelAudioProcessor::getName() const
{
    return "Dovrel VX";
}

int DovrelAudioProcessor::numOutputChannels() const
{
    return getTotalNumOutputChannels();
}

// Oversamplers are rebuilt for the current channel count and a block of at least one sample. Their
// latencies are measured only after initProcessing, because they depend on the stages added.
// hostSampleRate must be set before checkAndUpdateOversampler runs, since that function multiplies
// it by the factor.
void DovrelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto numChannels = numOutputChannels();
    const auto maxBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);
    using Filter = juce::dsp::Oversampling<float>::FilterType;

    oversampler2x.numChannels = (size_t) numChannels;
    oversampler2x.clearOversamplingStages();
    // The 2x oversampler has one half-band stage. The 8x one below has three stages, each doubling
    // the rate, with looser specs for the later stages.
    oversampler2x.addOversamplingStage (Filter::filterHalfBandFIREquiripple, 0.05f, -90.0f, 0.06f, -75.0f);
    oversampler2x.initProcessing ((size_t) maxBlock);

    oversampler8x.numChannels = (size_t) numChannels;
    oversampler8x.clearOversamplingStages();
    oversampler8x.addOversamplingStage (Filter::filterHalfBandFIREquiripple, 0.05f, -90.0f, 0.06f, -75.0f);
    oversampler8x.addOversamplingStage (Filter::filterHalfBandFIREquiripple, 0.1f, -80.0f, 0.12f, -65.0f);
    oversampler8x.addOversamplingStage (Filter::filterHalfBandFIREquiripple, 0.1f, -70.0f, 0.12f, -55.0f);
    oversampler8x.initProcessing ((size_t) maxBlock);

    latency2x = (int) oversampler2x.getLatencyInSamples();
    latency8x = (int) oversampler8x.getLatencyInSamples();

    hostSampleRate = (float) sampleRate;

    // A rate change has already re-prepared everything; otherwise the channel count may have changed.
    if (!checkAndUpdateOversampler ((int) parameters.oversampleMode->load()))
        prepareRateDependentProcessing (numChannels);
    // The splitter sizes this from the host rate alone. At 44.1 kHz the FIR is 1024 taps and the
    // latency is 1536 samples. At 96 kHz the length rounds up to 4096, giving 6144.
    crossoverLatency = splitter.latencySamples;

    // Three band slots per channel, reused for every sample by processSample.
    bandSamples.assign ((size_t) numChannels, std::vector<float> (3, 0.0f));
    noiseFollowers.assign ((size_t) numChannels, {});
    // Noise is added before upsampling, so its followers run at the host rate.
    for (auto& follower : noiseFollowers)
        follower.prepare (hostSampleRate, 0.0f, 2.0f, true, true);

    // Called after crossoverLatency and the oversampler latencies are stored, because
    // readLatencyInputs reads them.
    updateLatency();

    dryDelayLines.resize ((size_t) numChannels);
    // Each dry line holds one block plus one second of host samples, which is the room
    // substituteDelayedDryInput has for the reported delay.
    for (auto& line : dryDelayLines)
        line.resize (juce::jmax (0, maximumExpectedSamplesPerBlock) + (int) hostSampleRate);

    isPrepared = true;
    hasBeenPrepared = true;
}

// Returns true only when the processing rate changed. In that case every rate-dependent object has
// already been reset. Any mode other than 1 or 2 means no oversampling.
bool DovrelAudioProcessor::checkAndUpdateOversampler (int oversampleMode)
{
    if (oversampleMode == 1)
    {
        activeOversampler = &oversampler2x;
        oversamplingFactor = 2;
    }
    else if (oversampleMode == 2)
    {
        activeOversampler = &oversampler8x;
        oversamplingFactor = 8;
    }
    else
    {
        activeOversampler = nullptr;
        oversamplingFactor = 1;
    }

    const auto rate = (float) oversamplingFactor * hostSampleRate;

    // An exact float comparison is enough, because the same host rate times the same factor always
    // gives the same product.
    if (rate == processingSampleRate)
        return false;

    processingSampleRate = rate;
    prepareRateDependentProcessing (numOutputChannels());
    return true;
}

// Resets the splitter and each band's dynamics to the new rate and channel count, using the attack
// and release times for the current speedFactor. It also re-prepares the four meter detectors,
// which run on oversampled samples.
void DovrelAudioProcessor::prepareRateDependentProcessing (int numChannels)
{
    splitter.reset (processingSampleRate, hostSampleRate, numChannels);

    for (auto [dynamics, tuning] : bandDynamics())
    {
        dynamics->reset (processingSampleRate, numChannels, tuning->attackMsFor (speedFactor),
                         tuning->releaseMsFor (speedFactor));
        dynamics->setRatios (tuning->ratioBottom, tuning->ratioTop, tuning->expansionRatioBottom,
                             tuning->expansionRatioTop);
    }

    for (auto* detector : {&preNegativeDetector, &prePositiveDetector, &postNegativeDetector, &postPositiveDetector})
        detector->prepare (processingSampleRate, 0.0f, 150.0f, true, false);
}

// Pairs each band's processor with its fixed tuning, in the order low, mid, high. The band loops
// elsewhere index this array by that order.
std::array<std::pair<DynamicsProcessor*, const DynamicsProcessor::BandTuning*>, 3> DovrelAudioProcessor::bandDynamics()
{
    return {{{&lowDynamics, &DynamicsProcessor::lowBand},
             {&midDynamics, &DynamicsProcessor::midBand},
             {&highDynamics, &DynamicsProcessor::highBand}}};
}

void DovrelAudioProcessor::releaseResources() {}

// Output channels beyond the inputs are cleared first, so that they carry no leftover data into
// the chain.
void DovrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (!isPrepared)
        return;

    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    for (int c = getTotalNumInputChannels(); c < numChannels; ++c)
        buffer.clear (c, 0, numSamples);

    for (int c = 0; c < numChannels; ++c)
    {
        // The meter follows the highest-numbered channel that has any signal in this block. A
        // silent block leaves the previous choice in place.
        if (!buffer.hasBeenCleared() && buffer.getMagnitude (c, 0, numSamples) > 0.0f)
            meterChannel = c;

        // The dry lines get the input before noise or any processing, which is what bypass-all
        // later plays back.
        if (c < (int) dryDelayLines.size())
        {
            auto& line = dryDelayLines[(size_t) c];
            const auto* samples = buffer.getReadPointer (c);
            for (int n = 0; n < numSamples; ++n)
                line.write (samples[n]);
        }
    }

    // The order matters. The rate must be settled before the splitter's cutoffs are clamped to it
    // in updateSettingsFromParameters, and the noise is added before the chain so that it is
    // processed too.
    checkAndUpdateOversampler ((int) parameters.oversampleMode->load());
    updateSettingsFromParameters();
    addSignalFollowingNoise (buffer);
    processChain (buffer);

    if (bypassAllActive && numChannels > 0 && numSamples > 0)
        substituteDelayedDryInput (buffer);
}

// Converts raw parameter values into the settings the audio objects read during this block. It
// runs once per block on the audio thread, just before the chain.
void DovrelAudioProcessor::updateSettingsFromParameters()
{
    const auto& p = parameters;
    BandSettings* bands[3] = {&lowBandSettings, &midBandSettings, &highBandSettings};

    for (int b = 0; b < 3; ++b)
    {
        bands[b]->thresholdBottom = 80.0f * p.thresholdBottom[b]->load() - 80.0f;
        bands[b]->thresholdTop = 80.0f * p.thresholdTop[b]->load() - 80.0f;
        bands[b]->expansion = switchOn (p.expansion[b]);
        bands[b]->bypass = switchOn (p.bypass[b]);
        bands[b]->solo = switchOn (p.solo[b]);
    }

    // Every band is told whether any band is soloed, so a band can silence itself when another one
    // is soloed.
    const auto anySolo = lowBandSettings.solo || midBandSettings.solo || highBandSettings.solo;
    for (auto* band : bands)
        band->anySoloActive = anySolo;

    preDistortionSettings = {p.preDist->load(), p.preDrive->load(), p.preType->load(), p.preGain->load()};
    postDistortionSettings = {p.postDist->load(), p.postDrive->load(), p.postType->load(), p.postGain->load()};

    speedFactor = DynamicsProcessor::speedFactorFor (p.speed->load());
    for (auto [dynamics, tuning] : bandDynamics())
        dynamics->setTimes (tuning->attackMsFor (speedFactor), tuning->releaseMsFor (speedFactor));

    allBandsBypassed = lowBandSettings.bypass && midBandSettings.bypass && highBandSettings.bypass;

    const auto tunings = bandDynamics();
    for (int b = 0; b < 3; ++b)
    {
        bands[b]->detectorGainDb = tunings[(size_t) b].second->detectorGainDbFor (bands[b]->expansion);
        bands[b]->outputOffsetDb = tunings[(size_t) b].second->outputOffsetDbFor (bands[b]->expansion);
        bands[b]->depth = p.depth->load();
    }

    mix = p.mix->load();

    // In and Out span up to ±32 dB, scaled down by mix. With mix 1 and In at 0.5 the gain is 16
    // dB, about 6.31x. With mix 0 both gains are 1.
    const auto gainRange = 32.0f * juce::jmin (mix, 1.0f);
    inputGain = std::pow (10.0f, gainRange * p.in->load() / 20.0f);
    outputGain = std::pow (10.0f, gainRange * p.out->load() / 20.0f);

    for (int b = 0; b < 3; ++b)
    {
        bands[b]->gain = p.gain[b]->load();
        // Band gain spans ±24 dB. For example, 0.5 gives 12 dB, about 3.98x.
        bands[b]->gainLinear = std::pow (10.0f, 24.0f * bands[b]->gain / 20.0f);
    }

    // Keeps each crossover between 20 Hz and just under Nyquist at the processing rate. At 44.1
    // kHz without oversampling the top is 44100 / 2.01, about 21940 Hz.
    const auto clampCutoff = [this] (float hz)
    {
        const auto highest = processingSampleRate / 2.01f;
        if (hz > highest)
            hz = highest;
        if (hz < 20.0f)
            hz = 20.0f;
        return hz;
    };
    const auto lowCutoff = clampCutoff (cutoffRange.convertFrom0to1 (p.lowBandCutoff->load()));
    const auto highCutoff = clampCutoff (cutoffRange.convertFrom0to1 (p.highBandCutoff->load()));

    linearPhaseActive = switchOn (p.linearPhase);
    numBandsActive = (int) p.numBands->load();
    // Softer slope selects the splitter's mode 0, the single 12 dB/oct section. Otherwise mode 1,
    // the 24 dB/oct pair, is used.
    splitter.updateFilters (lowCutoff, highCutoff, switchOn (p.softerMultibandSlope) ? 0 : 1, numBandsActive,
                            linearPhaseActive);

    const auto noise = p.noise->load();
    noiseActive = noise != 0.0f;
    // Maps 0..1 onto -65..0 dB. The noise is added at this many dB relative to the followed signal
    // level, so 0.5 puts it at -32.5 dB under the signal.
    if (noiseActive)
        noiseLevelDb = noise * 65.0f - 65.0f;

    bypassAllActive = switchOn (p.bypassAll);

    // Amounts at or below 0.00001 skip the distortion stage entirely.
    preDistortionActive = preDistortionSettings.amount > 0.00001f;
    postDistortionActive = postDistortionSettings.amount > 0.00001f;

    for (auto [dynamics, tuning] : tunings)
        dynamics->configure();

    preDistortion.update();
    postDistortion.update();
}

// Adds noise whose level tracks each channel's own input level, as measured by that channel's
// follower. Every sample is still fed to the follower, even when no noise is added.
void DovrelAudioProcessor::addSignalFollowingNoise (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) noiseFollowers.size());

    for (int c = 0; c < numChannels; ++c)
    {
        auto& follower = noiseFollowers[(size_t) c];
        auto* samples = buffer.getWritePointer (c);

        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const auto levelDb = follower.processSample (samples[n]);

            // At the follower's floor the input has gone quiet: noise stops for the rest of the block.
            if (levelDb <= -96.0f)
            {
                noiseActive = false;
                continue;
            }

            if (noiseActive)
            {
                const auto amplitude = std::pow (10.0f, (levelDb + noiseLevelDb) / 20.0f);
                // A uniform value in [-a/2, a/2), where a is the amplitude, scaled by mix so that
                // the dry share of the blend carries no noise.
                samples[n] += (amplitude * random.nextFloat() - 0.5f * amplitude) * mix;
            }
        }
    }
}

// Upsamples only when the oversampler was prepared for exactly the buffer's channel count.
// Otherwise the host block is processed in place. The processed samples are written back through
// processSamplesDown.
void DovrelAudioProcessor::processChain (juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> hostBlock (buffer);
    const auto outputs = getTotalNumOutputChannels();
    const auto upsample = activeOversampler != nullptr && outputs > 0 &&
                          (size_t) outputs == activeOversampler->numChannels && buffer.getNumChannels() == outputs;

    processingBlock = upsample ? activeOversampler->processSamplesUp (hostBlock) : hostBlock;

    // Limited to the channels that have band slots from prepareToPlay.
    const auto numChannels = juce::jmin ((int) processingBlock.getNumChannels(), (int) bandSamples.size());
    const auto numSamples = (int) processingBlock.getNumSamples();

    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = processingBlock.getChannelPointer ((size_t) c);
        for (int n = 0; n < numSamples; ++n)
            samples[n] = processSample (samples[n], c);
    }

    if (upsample)
        activeOversampler->processSamplesDown (hostBlock);
}

// Handles one sample at the processing rate. The pre and post meters are fed only from the metered
// channel. Each side of the signal is clamped to [-1, 0] or [0, 1] before its detector, and the
// negative reading is stored with its sign flipped.
float DovrelAudioProcessor::processSample (float sample, int channel)
{
    auto x = sample * inputGain;
    const auto metered = channel == meterChannel;

    if (metered)
    {
        preLevelNegative.store (-preNegativeDetector.processSample (juce::jlimit (-1.0f, 0.0f, x)));
        preLevelPositive.store (prePositiveDetector.processSample (juce::jlimit (0.0f, 1.0f, x)));
    }

    if (preDistortionActive)
        x = preDistortion.processSample (x, mix);

    if (!bandsSkipped)
    {
        auto* bands = bandSamples[(size_t) channel].data();
        bands[0] = bands[1] = bands[2] = 0.0f;
        splitter.splitSample (channel, x, bands);

        // Blends the dry band with its processed version. For mix 0.25 the result is 0.75 * band +
        // 0.25 * processed. At mix 1 or above only the processed band is used.
        const auto blend = [this] (float band, float processed)
        { return mix >= 1.0f ? processed : (1.0f - mix) * band + mix * processed; };

        x = blend (bands[0], lowDynamics.process (bands[0], channel)) +
            blend (bands[1], midDynamics.process (bands[1], channel)) +
            blend (bands[2], highDynamics.process (bands[2], channel));
    }

    bandsSkipped = allBandsBypassed;

    if (metered)
    {
        postLevelNegative.store (-postNegativeDetector.processSample (juce::jlimit (-1.0f, 0.0f, x)));
        postLevelPositive.store (postPositiveDetector.processSample (juce::jlimit (0.0f, 1.0f, x)));
    }

    if (postDistortionActive)
        x = postDistortion.processSample (x, mix);

    return x * outputGain;
}

// Replaces the processed output with the stored input. It goes back past this block's numSamples
// writes and then by the reported delay, so that switching bypass on keeps the timing the host
// compensates for.
void DovrelAudioProcessor::substituteDelayedDryInput (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    // The reported latency, read from our atomics: the framework's copy is a plain int written on other threads.
    const auto delay = oversamplingLatency.load() + linearPhaseLatency.load();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) dryDelayLines.size());

    for (int c = 0; c < numChannels; ++c)
    {
        const auto& line = dryDelayLines[(size_t) c];
        auto* samples = buffer.getWritePointer (c);
        const auto start = line.writeIndex - numSamples - delay - 1;

        for (int n = 0; n < numSamples; ++n)
            samples[n] = line.read (start + n);
    }
}

// Caches the atomic behind each parameter once. The per-band arrays follow the low, mid, high
// order that updateSettingsFromParameters uses.
DovrelAudioProcessor::ParameterValues::ParameterValues (juce::AudioProcessorValueTreeState& state)
{
    namespace ID = ParameterIDs;
    const auto get = [&state] (const char* id) { return state.getRawParameterValue (id); };

    const char* const bottoms[] = {ID::thresholdBottomLow, ID::thresholdBottomMid, ID::thresholdBottomHigh};
    const char* const tops[] = {ID::thresholdTopLow, ID::thresholdTopMid, ID::thresholdTopHigh};
    const char* const expansions[] = {ID::expansionLow, ID::expansionMid, ID::expansionHigh};
    const char* const solos[] = {ID::soloLow, ID::soloMid, ID::soloHigh};
    const char* const bypasses[] = {ID::bypassLow, ID::bypassMid, ID::bypassHigh};
    const char* const gains[] = {ID::gainLow, ID::gainMid, ID::gainHigh};

    for (int b = 0; b < 3; ++b)
    {
        thresholdBottom[b] = get (bottoms[b]);
        thresholdTop[b] = get (tops[b]);
        expansion[b] = get (expansions[b]);
        solo[b] = get (solos[b]);
        bypass[b] = get (bypasses[b]);
        gain[b] = get (gains[b]);
    }

    preDist = get (ID::preDist);
    postDist = get (ID::postDist);
    preDrive = get (ID::preDrive);
    postDrive = get (ID::postDrive);
    preType = get (ID::preType);
    postType = get (ID::postType);
    preGain = get (ID::preGain);
    postGain = get (ID::postGain);
    in = get (ID::in);
    speed = get (ID::speed);
    depth = get (ID::depth);
    out = get (ID::out);
    mix = get (ID::mix);
    lowBandCutoff = get (ID::lowBandCutoff);
    highBandCutoff = get (ID::highBandCutoff);
    oversampleMode = get (ID::oversampleMode);
    numBands = get (ID::numBands);
    softerMultibandSlope = get (ID::softerMultibandSlope);
    linearPhase = get (ID::linearPhase);
    noise = get (ID::noise);
    bypassAll = get (ID::bypassAll);
}

double DovrelAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool DovrelAudioProcessor::acceptsMidi() const
{
    return false;
}
bool DovrelAudioProcessor::producesMidi() const
{
    return false;
}
bool DovrelAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* DovrelAudioProcessor::createEditor()
{
    return new DovrelAudioProcessorEditor (*this);
}
bool DovrelAudioProcessor::hasEditor() const
{
    return true;
}

int DovrelAudioProcessor::getNumPrograms()
{
    return 1;
}
int DovrelAudioProcessor::getCurrentProgram()
{
    return 0;
}
void DovrelAudioProcessor::setCurrentProgram (int) {}
const juce::String DovrelAudioProcessor::getProgramName (int)
{
    return {};
}
void DovrelAudioProcessor::changeProgramName (int, const juce::String&) {}

// Saves the parameter tree plus the preset name, path, id and distortion selection as attributes
// on the root element. setStateInformation reads these back.
void DovrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    if (auto xml = state.createXml())
    {
        xml->setAttribute ("presetName", presetName);
        xml->setAttribute ("presetPath", presetPath);
        xml->setAttribute ("presetId", presetId);
        xml->setAttribute ("preDistortionSelected", preDistortionSelected.load());
        copyXmlToBinary (*xml, destData);
    }
}

void DovrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A damaged project's block must not hang or crash the host's session.
    const auto xml = OV::SafeXml::parsePluginState (data, sizeInBytes);

    // The root tag must match the parameter tree's type, ignoring case. Any other document is
    // ignored, which leaves the current state untouched.
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    // A value that is no finite number is dropped, so that its parameter takes its
    // default instead of NaN or infinity.
    for (auto* param : xml->getChildIterator())
        if (param->hasAttribute ("value") && !OV::SafeXml::getFiniteDouble (*param, "value"))
            param->removeAttribute ("value");

    apvts.replaceState (juce::ValueTree::fromXml (*xml));
    // Blocks without these attributes fall back to "-init-", an empty path, id 1 and
    // pre-distortion selected.
    presetName = xml->getStringAttribute ("presetName", "-init-");
    presetPath = xml->getStringAttribute ("presetPath", {});
    presetId = xml->getIntAttribute ("presetId", 1);
    preDistortionSelected = xml->getBoolAttribute ("preDistortionSelected", true);
}

// Mono or stereo only, with the input layout equal to the output layout.
bool DovrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

bool DovrelAudioProcessor::isOn (const juce::String& parameterID) const
{
    return apvts.getRawParameterValue (parameterID)->load() != 0.0f;
}

// True when this band is bypassed and both other bands' bypass parameters are on.
bool DovrelAudioProcessor::areAllBandsBypassed (bool thisBandBypassed, const juce::String& otherBandA,
                                                const juce::String& otherBandB) const
{
    return thisBandBypassed && isOn (otherBandA) && isOn (otherBandB);
}

// Takes one snapshot of everything the latency depends on, so that two snapshots can be compared
// in updateLatency.
DovrelAudioProcessor::LatencyInputs DovrelAudioProcessor::readLatencyInputs() const
{
    return {(int) parameters.oversampleMode->load(), switchOn (parameters.linearPhase),
            (int) parameters.numBands->load(),
            switchOn (parameters.bypass[0]) && switchOn (parameters.bypass[1]) && switchOn (parameters.bypass[2]),
            latency2x.load(), latency8x.load(), crossoverLatency.load()};
}

// Latency added by the active oversampler, in host samples. Mode 0 adds none.
int DovrelAudioProcessor::LatencyInputs::oversampling() const
{
    if (oversampleMode == 1)
        return oversampler2x;
    if (oversampleMode == 2)
        return oversampler8x;
    return 0;
}

// Crossover latency counts only when linear phase is on and actually splits, meaning more than one
// band and not all bands bypassed.
int DovrelAudioProcessor::LatencyInputs::linearPhase() const
{
    return linearPhaseOn && numBands != 1 && !allBandsBypassed ? crossovers : 0;
}

bool DovrelAudioProcessor::LatencyInputs::operator== (const LatencyInputs& other) const
{
    return oversampleMode == other.oversampleMode && linearPhaseOn == other.linearPhaseOn &&
           numBands == other.numBands && allBandsBypassed == other.allBandsBypassed &&
           oversampler2x == other.oversampler2x && oversampler8x == other.oversampler8x &&
           crossovers == other.crossovers;
}

// A host's automation and the editor may change latency parameters at the same moment.
// Each caller computes from the stored values of all of them, never from the one value
// it was told about, and computes again if any moved while it published: whoever
// publishes last has seen the final values.
void DovrelAudioProcessor::updateLatency()
{
    for (;;)
    {
        const auto inputs = readLatencyInputs();
        const auto oversampling = inputs.oversampling();
        const auto linearPhase = inputs.linearPhase();

        // Kept in atomics so that substituteDelayedDryInput can read the reported delay from the
        // audio thread.
        oversamplingLatency = oversampling;
        linearPhaseLatency = linearPhase;
        setLatencySamples (oversampling + linearPhase);

        if (readLatencyInputs() == inputs)
            return;
    }
}

// May run on any thread that sets a parameter. Only the six latency parameters trigger a
// recompute.
void DovrelAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    namespace ID = ParameterIDs;

    for (const auto* id : {ID::numBands, ID::linearPhase, ID::oversampleMode, ID::bypassLow, ID::bypassMid,
                           ID::bypassHigh})
        if (parameterID == id)
            return updateLatency();
}

// JUCE's entry point for creating the plug-in. The wrapper takes ownership of the returned
// processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DovrelAudioProcessor();
}
