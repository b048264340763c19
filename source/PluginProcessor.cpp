#include "PluginProcessor.h"

#include "ParameterIDs.h"

namespace
{
// The number of transfer curves the distortion type slides through.
constexpr int numDistortionCurves = 7;

const juce::StringArray latencyParameterIDs { ParameterIDs::numBands,  ParameterIDs::linearPhase,
                                              ParameterIDs::oversampleMode, ParameterIDs::bypassLow,
                                              ParameterIDs::bypassMid, ParameterIDs::bypassHigh };
} // namespace

DovrelAudioProcessor::DovrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Params", createParamLayout())
{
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

    GenericRange::Options plain;
    plain.decimalPlaces = 1;

    GenericRange::Options signedLevel = level;
    signedLevel.showPlusSign = true;

    GenericRange::Options noiseLevel;
    noiseLevel.decimalPlaces = 0;
    noiseLevel.appendSuffix = true;
    noiseLevel.suffix = " dB";
    noiseLevel.zeroText = "-inf";

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;

    auto linear = [&] (const char* id, const char* name, const juce::NormalisableRange<float>& range, float defaultValue,
                       const GenericRange::Options& options, float displayMin, float displayMax)
    {
        params.push_back (std::make_unique<LinearRange> (juce::ParameterID (id), name, range, defaultValue, options,
                                                         displayMin, displayMax));
    };
    auto toggle = [&] (const char* id, const char* name)
    { params.push_back (std::make_unique<Bool> (juce::ParameterID (id), name, false)); };
    auto percent = [&] (const char* id, const char* name, float defaultValue)
    { params.push_back (std::make_unique<Precentage> (juce::ParameterID (id), name, unitRange, defaultValue)); };
    auto frequency = [&] (const char* id, const char* name, float defaultValue)
    { params.push_back (std::make_unique<FullFrequencyRange> (juce::ParameterID (id), name, unitRange, defaultValue)); };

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
    linear (ID::preType, "Pre Distortion Type", unitRange, 0.0f, plain, 0.0f, (float) (numDistortionCurves - 1));
    linear (ID::postType, "Post Distortion Type", unitRange, 0.0f, plain, 0.0f, (float) (numDistortionCurves - 1));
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
                                                   std::vector<juce::String> { "1x", "2x", "8x" }, 0));
    params.push_back (std::make_unique<Int> (juce::ParameterID (ID::numBands), "Num Bands", 1, 3, 3));
    toggle (ID::softerMultibandSlope, "Softer Multiband Slope");
    toggle (ID::linearPhase, "Linear Phase");
    linear (ID::noise, "Noise", unitRange, 0.0f, noiseLevel, -65.0f, 0.0f);
    toggle (ID::bypassAll, "Bypass All");

    return { params.begin(), params.end() };
}

const juce::String DovrelAudioProcessor::getName() const { return "Dovrel VX"; }

int DovrelAudioProcessor::numOutputChannels() const { return getTotalNumOutputChannels(); }

void DovrelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto numChannels = numOutputChannels();
    const auto maxBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);
    using Filter = juce::dsp::Oversampling<float>::FilterType;

    oversampler2x.numChannels = (size_t) numChannels;
    oversampler2x.clearOversamplingStages();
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

    checkAndUpdateOversampler ((int) apvts.getRawParameterValue (ParameterIDs::oversampleMode)->load());

    oversamplingLatency = oversamplingLatencyFor ((int) apvts.getRawParameterValue (ParameterIDs::oversampleMode)->load());
    linearPhaseLatency = linearPhaseLatencyFor (isOn (ParameterIDs::linearPhase),
                                                (int) apvts.getRawParameterValue (ParameterIDs::numBands)->load(),
                                                isOn (ParameterIDs::bypassLow) && isOn (ParameterIDs::bypassMid)
                                                    && isOn (ParameterIDs::bypassHigh));
    reportLatency();

    dryDelayLines.resize ((size_t) numChannels);
    for (auto& line : dryDelayLines)
        line.resize (juce::jmax (0, maximumExpectedSamplesPerBlock) + (int) hostSampleRate);

    isPrepared = true;
    hasBeenPrepared = true;
}

void DovrelAudioProcessor::checkAndUpdateOversampler (int oversampleMode)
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

    if (rate == processingSampleRate)
        return;

    processingSampleRate = rate;
}

void DovrelAudioProcessor::releaseResources() {}

void DovrelAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    if (! isPrepared)
        return;
}

double DovrelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool DovrelAudioProcessor::acceptsMidi() const { return false; }
bool DovrelAudioProcessor::producesMidi() const { return false; }
bool DovrelAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* DovrelAudioProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
bool DovrelAudioProcessor::hasEditor() const { return true; }

int DovrelAudioProcessor::getNumPrograms() { return 1; }
int DovrelAudioProcessor::getCurrentProgram() { return 0; }
void DovrelAudioProcessor::setCurrentProgram (int) {}
const juce::String DovrelAudioProcessor::getProgramName (int) { return {}; }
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
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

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

bool DovrelAudioProcessor::areAllBandsBypassed (bool thisBandBypassed,
                                                const juce::String& otherBandA,
                                                const juce::String& otherBandB) const
{
    return thisBandBypassed && isOn (otherBandA) && isOn (otherBandB);
}

int DovrelAudioProcessor::oversamplingLatencyFor (int oversampleMode) const
{
    if (oversampleMode == 1)
        return latency2x;
    if (oversampleMode == 2)
        return latency8x;
    return 0;
}

int DovrelAudioProcessor::linearPhaseLatencyFor (bool linearPhaseOn, int numBands, bool allBandsBypassed) const
{
    return linearPhaseOn && numBands != 1 && ! allBandsBypassed ? crossoverLatency.load() : 0;
}

void DovrelAudioProcessor::reportLatency() { setLatencySamples (oversamplingLatency + linearPhaseLatency); }

void DovrelAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    namespace ID = ParameterIDs;
    const auto numBandsNow = [this] { return (int) apvts.getRawParameterValue (ID::numBands)->load(); };

    if (parameterID == ID::numBands)
    {
        linearPhaseLatency = linearPhaseLatencyFor (isOn (ID::linearPhase), (int) newValue,
                                                    areAllBandsBypassed (isOn (ID::bypassLow), ID::bypassMid, ID::bypassHigh));
    }
    else if (parameterID == ID::linearPhase)
    {
        linearPhaseLatency = linearPhaseLatencyFor (newValue != 0.0f, numBandsNow(),
                                                    areAllBandsBypassed (isOn (ID::bypassLow), ID::bypassMid, ID::bypassHigh));
    }
    else if (parameterID == ID::oversampleMode)
    {
        oversamplingLatency = oversamplingLatencyFor ((int) newValue);
    }
    else if (parameterID == ID::bypassLow)
    {
        linearPhaseLatency = linearPhaseLatencyFor (isOn (ID::linearPhase), numBandsNow(),
                                                    areAllBandsBypassed (newValue != 0.0f, ID::bypassMid, ID::bypassHigh));
    }
    else if (parameterID == ID::bypassMid)
    {
        linearPhaseLatency = linearPhaseLatencyFor (isOn (ID::linearPhase), numBandsNow(),
                                                    areAllBandsBypassed (newValue != 0.0f, ID::bypassLow, ID::bypassHigh));
    }
    else if (parameterID == ID::bypassHigh)
    {
        linearPhaseLatency = linearPhaseLatencyFor (isOn (ID::linearPhase), numBandsNow(),
                                                    areAllBandsBypassed (newValue != 0.0f, ID::bypassLow, ID::bypassMid));
    }
    else
    {
        return;
    }

    reportLatency();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new DovrelAudioProcessor(); }
