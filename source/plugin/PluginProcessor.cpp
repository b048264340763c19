#include "plugin/PluginProcessor.h"

#include "editor/PluginEditor.h"

#include "plugin/ParameterIDs.h"

namespace
{
bool switchOn (const std::atomic<float>* value) noexcept
{
    return value->load() != 0.0f;
}

const juce::StringArray latencyParameterIDs{ParameterIDs::numBands,       ParameterIDs::linearPhase,
                                            ParameterIDs::oversampleMode, ParameterIDs::bypassLow,
                                            ParameterIDs::bypassMid,      ParameterIDs::bypassHigh};
} // namespace

DovrelAudioProcessor::DovrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Params", createParamLayout())
{
    engine.setNoiseSeed (juce::Random::getSystemRandom().nextInt64());

    for (const auto& id : latencyParameterIDs)
        apvts.addParameterListener (id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout DovrelAudioProcessor::createParamLayout()
{
    using namespace OV::ParamTypes;
    using Bool = OV::MetaParameter<juce::AudioParameterBool>;
    using Int = OV::MetaParameter<juce::AudioParameterInt>;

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
    params.push_back (std::make_unique<OptionInt> (juce::ParameterID (ID::oversampleMode), "Oversample Mode",
                                                   std::vector<juce::String>{"1x", "2x", "8x"}, 0));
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

void DovrelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.setParameters (readParameters());
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, numOutputChannels());

    latency2x = engine.getOversamplerLatency (1);
    latency8x = engine.getOversamplerLatency (2);
    crossoverLatency = engine.getCrossoverLatency();
    updateLatency();

    hasBeenPrepared = true;
}

bool DovrelAudioProcessor::checkAndUpdateOversampler (int oversampleMode)
{
    return engine.checkAndUpdateOversampler (oversampleMode);
}

void DovrelAudioProcessor::releaseResources() {}

void DovrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (!engine.isPrepared())
        return;

    // Outputs without a matching input start silent.
    for (int c = getTotalNumInputChannels(); c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    engine.setParameters (readParameters());
    engine.process (buffer);
}

ParameterSnapshot DovrelAudioProcessor::readParameters() const noexcept
{
    const auto& p = parameters;
    ParameterSnapshot s;

    for (size_t b = 0; b < 3; ++b)
    {
        s.thresholdBottom[b] = p.thresholdBottom[b]->load();
        s.thresholdTop[b] = p.thresholdTop[b]->load();
        s.expansion[b] = switchOn (p.expansion[b]);
        s.solo[b] = switchOn (p.solo[b]);
        s.bypass[b] = switchOn (p.bypass[b]);
        s.gain[b] = p.gain[b]->load();
    }

    s.preDist = p.preDist->load();
    s.postDist = p.postDist->load();
    s.preDrive = p.preDrive->load();
    s.postDrive = p.postDrive->load();
    s.preType = p.preType->load();
    s.postType = p.postType->load();
    s.preGain = p.preGain->load();
    s.postGain = p.postGain->load();
    s.in = p.in->load();
    s.speed = p.speed->load();
    s.depth = p.depth->load();
    s.out = p.out->load();
    s.mix = p.mix->load();
    s.lowBandCutoff = p.lowBandCutoff->load();
    s.highBandCutoff = p.highBandCutoff->load();
    s.oversampleMode = (int) p.oversampleMode->load();
    s.numBands = (int) p.numBands->load();
    s.softerMultibandSlope = switchOn (p.softerMultibandSlope);
    s.linearPhase = switchOn (p.linearPhase);
    s.noise = p.noise->load();
    s.bypassAll = switchOn (p.bypassAll);
    return s;
}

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

    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    // A value that is no finite number is dropped, so that its parameter takes its
    // default instead of NaN or infinity.
    for (auto* param : xml->getChildIterator())
        if (param->hasAttribute ("value") && !OV::SafeXml::getFiniteDouble (*param, "value"))
            param->removeAttribute ("value");

    apvts.replaceState (juce::ValueTree::fromXml (*xml));
    presetName = xml->getStringAttribute ("presetName", "-init-");
    presetPath = xml->getStringAttribute ("presetPath", {});
    presetId = xml->getIntAttribute ("presetId", 1);
    preDistortionSelected = xml->getBoolAttribute ("preDistortionSelected", true);
}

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

bool DovrelAudioProcessor::areAllBandsBypassed (bool thisBandBypassed, const juce::String& otherBandA,
                                                const juce::String& otherBandB) const
{
    return thisBandBypassed && isOn (otherBandA) && isOn (otherBandB);
}

DovrelAudioProcessor::LatencyInputs DovrelAudioProcessor::readLatencyInputs() const
{
    return {(int) parameters.oversampleMode->load(),
            switchOn (parameters.linearPhase),
            (int) parameters.numBands->load(),
            switchOn (parameters.bypass[0]) && switchOn (parameters.bypass[1]) && switchOn (parameters.bypass[2]),
            latency2x.load(),
            latency8x.load(),
            crossoverLatency.load()};
}

int DovrelAudioProcessor::LatencyInputs::oversampling() const
{
    if (oversampleMode == 1)
        return oversampler2x;
    if (oversampleMode == 2)
        return oversampler8x;
    return 0;
}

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

        oversamplingLatency = oversampling;
        linearPhaseLatency = linearPhase;
        setLatencySamples (oversampling + linearPhase);

        if (readLatencyInputs() == inputs)
            return;
    }
}

void DovrelAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    namespace ID = ParameterIDs;

    for (const auto* id :
         {ID::numBands, ID::linearPhase, ID::oversampleMode, ID::bypassLow, ID::bypassMid, ID::bypassHigh})
        if (parameterID == id)
            return updateLatency();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DovrelAudioProcessor();
}
