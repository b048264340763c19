#include "plugin/PluginProcessor.h"

#include "editor/PluginEditor.h"

#include "parameters/ParameterTable.h"

#include "ParamTypes/FullFrequencyRange.h"
#include "ParamTypes/GenericRange.h"
#include "ParamTypes/LinearRange.h"
#include "ParamTypes/MetaParameter.h"
#include "ParamTypes/OptionInt.h"
#include "Xml/SafeXml.h"

#include <cstring>

namespace Dovrel
{
namespace
{
    // By the bits, so that no floating-point mode or compiler option can hide a NaN.
    bool isFinite (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return (bits & 0x7f800000u) != 0x7f800000u;
    }

    /** The text options of the linear kinds. */
    OV::ParamTypes::GenericRange::Options textOptionsFor (ParameterKind kind)
    {
        OV::ParamTypes::GenericRange::Options options;
        options.decimalPlaces = 1;

        if (kind == ParameterKind::level || kind == ParameterKind::signedLevel)
        {
            options.appendSuffix = true;
            options.suffix = " dB";
            options.showPlusSign = kind == ParameterKind::signedLevel;
        }
        else if (kind == ParameterKind::noiseLevel)
        {
            options.decimalPlaces = 0;
            options.appendSuffix = true;
            options.suffix = " dB";
            options.zeroText = "-inf";
        }
        return options;
    }

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterDescription& p)
    {
        using namespace OV::ParamTypes;
        using Kind = ParameterKind;

        const juce::ParameterID id (p.id);
        // Fine enough that any value a host sends survives, coarse enough to store exactly.
        const juce::NormalisableRange<float> range (p.start, p.end, 0.0000001f, 1.0f);

        switch (p.kind)
        {
        case Kind::level:
        case Kind::signedLevel:
        case Kind::plainNumber:
        case Kind::noiseLevel:
            return std::make_unique<LinearRange> (id, p.name, range, p.defaultValue, textOptionsFor (p.kind),
                                                  p.displayMin, p.displayMax);
        case Kind::percent:
            return std::make_unique<Percentage> (id, p.name, range, p.defaultValue);
        case Kind::frequency:
            return std::make_unique<FullFrequencyRange> (id, p.name, range, p.defaultValue);
        case Kind::toggle:
            return std::make_unique<OV::MetaParameter<juce::AudioParameterBool>> (id, p.name, p.defaultValue != 0.0f);
        case Kind::option:
            return std::make_unique<OptionInt> (
                id, p.name, std::vector<juce::String> (oversampleModeOptions.begin(), oversampleModeOptions.end()),
                (int) p.defaultValue);
        case Kind::integer:
            return std::make_unique<OV::MetaParameter<juce::AudioParameterInt>> (id, p.name, (int) p.start, (int) p.end,
                                                                                 (int) p.defaultValue);
        }
        return {};
    }
} // namespace

DovrelAudioProcessor::DovrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Params", createParamLayout())
{
    engine.setNoiseSeed (juce::Random::getSystemRandom().nextInt64());

    // Linear phase takes most of an instance's memory, so it is made when chosen,
    // on the message thread (see updateLatency()). An LV2 host sets every value
    // through a port, on the audio thread, where nothing may be made: the LV2 has it
    // made from the start, so that it switches in the block that asks.
    engine.setLinearPhaseOnDemand (wrapperType != wrapperType_LV2);

    // The crossovers' frequencies and slope leave the latency as it is, but in linear
    // phase their moves need the FIR design service, which the update wakes on the
    // message thread.
    const auto movesCrossoverFirs = [] (ParameterIndex index)
    {
        return index == ParameterIndex::lowBandCutoff || index == ParameterIndex::highBandCutoff ||
               index == ParameterIndex::softerMultibandSlope;
    };

    for (const auto& p : parameterTable)
        if (p.affectsLatency || movesCrossoverFirs (p.index))
            latencyReporter.watch (*apvts.getParameter (p.id));
}

juce::AudioProcessorValueTreeState::ParameterLayout DovrelAudioProcessor::createParamLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    for (const auto& p : parameterTable)
        params.push_back (makeParameter (p));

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

void DovrelAudioProcessor::releaseResources()
{
    engine.releaseResources();
}

void DovrelAudioProcessor::reset()
{
    engine.reset();
}

void DovrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithHostBypass (buffer, false);
}

// The engine keeps running while the host bypasses it, so that the dry signal comes
// out with the same latency and switching either way crossfades instead of clicking.
void DovrelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithHostBypass (buffer, true);
}

void DovrelAudioProcessor::processWithHostBypass (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    if (!engine.isPrepared())
        return;

    // Outputs without a matching input start silent.
    for (int c = getTotalNumInputChannels(); c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    engine.setHostBypassed (hostBypassed);
    engine.setNonRealtime (isNonRealtime());
    const auto parameters = readParameters();

    // Offline, a block may make what it needs.
    if (parameters.linearPhase && isNonRealtime() && !engine.isLinearPhasePrepared())
    {
        engine.prepareLinearPhase (parameters);
        updateLatency();
    }

    engine.setParameters (parameters);
    engine.process (buffer);
}

ParameterSnapshot DovrelAudioProcessor::readParameters() const noexcept
{
    using P = ParameterIndex;
    const auto value = [this] (P index)
    {
        const auto v = parameters[(size_t) index]->load();
        return isFinite (v) ? v : describe (index).defaultValue;
    };
    const auto on = [&value] (P index) { return value (index) != 0.0f; };
    const auto& bands = bandParameters;
    ParameterSnapshot s;

    for (size_t b = 0; b < 3; ++b)
    {
        s.thresholdBottom[b] = value (bands.thresholdBottom[b]);
        s.thresholdTop[b] = value (bands.thresholdTop[b]);
        s.expansion[b] = on (bands.expansion[b]);
        s.solo[b] = on (bands.solo[b]);
        s.bypass[b] = on (bands.bypass[b]);
        s.gain[b] = value (bands.gain[b]);
    }

    s.preDist = value (P::preDist);
    s.postDist = value (P::postDist);
    s.preDrive = value (P::preDrive);
    s.postDrive = value (P::postDrive);
    s.preType = value (P::preType);
    s.postType = value (P::postType);
    s.preGain = value (P::preGain);
    s.postGain = value (P::postGain);
    s.in = value (P::in);
    s.speed = value (P::speed);
    s.depth = value (P::depth);
    s.out = value (P::out);
    s.mix = value (P::mix);
    s.lowBandCutoff = value (P::lowBandCutoff);
    s.highBandCutoff = value (P::highBandCutoff);
    s.oversampleMode = (int) value (P::oversampleMode);
    s.numBands = (int) value (P::numBands);
    s.softerMultibandSlope = on (P::softerMultibandSlope);
    s.linearPhase = on (P::linearPhase);
    s.noise = value (P::noise);
    s.bypassAll = on (P::bypassAll);
    return s;
}

DovrelAudioProcessor::ParameterValues
DovrelAudioProcessor::findParameterValues (juce::AudioProcessorValueTreeState& state)
{
    ParameterValues values{};
    for (const auto& p : parameterTable)
        values[(size_t) p.index] = state.getRawParameterValue (p.id);
    return values;
}

std::array<juce::RangedAudioParameter*, (size_t) numParameters>
DovrelAudioProcessor::findParameterObjects (juce::AudioProcessorValueTreeState& state)
{
    std::array<juce::RangedAudioParameter*, (size_t) numParameters> objects{};
    for (const auto& p : parameterTable)
        objects[(size_t) p.index] = state.getParameter (p.id);
    return objects;
}

float DovrelAudioProcessor::currentValue (ParameterIndex index) const noexcept
{
    const auto* parameter = parameterObjects[(size_t) index];
    const auto value = parameter->convertFrom0to1 (parameter->getValue());
    return isFinite (value) ? value : describe (index).defaultValue;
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

    // A value that is no number (sent by a host or a damaged automation lane) is saved
    // as the parameter's default, which is what the audio uses meanwhile. Replaced in
    // the tree, before any text is made of it: JUCE cannot write a NaN as text.
    for (auto param : state)
    {
        const auto& value = param.getProperty ("value");
        if (value.isDouble() && !isFinite ((float) (double) value))
            if (const auto index = indexOf (param.getProperty ("id").toString().toStdString());
                index != ParameterIndex::count)
                param.setProperty ("value", (double) describe (index).defaultValue, nullptr);
    }

    if (auto xml = state.createXml())
    {
        // The release that saved the state, for a later one that must read it; a state
        // without it loads all the same.
        xml->setAttribute ("version", DOVREL_VERSION_STRING);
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
    ++stateRestorations;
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
    using P = ParameterIndex;
    const auto on = [this] (P index) { return currentValue (index) != 0.0f; };
    return {(int) currentValue (P::oversampleMode),
            on (P::linearPhase) && engine.isLinearPhasePrepared(),
            (int) currentValue (P::numBands),
            on (P::bypassLow) && on (P::bypassMid) && on (P::bypassHigh),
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
    // Linear phase chosen where nothing may be made (host automation on the audio
    // thread) plays IIR, with IIR's latency, until this runs on the message thread.
    if (latencyReporter.mayReportFromThisThread())
        prepareLinearPhaseIfChosen();

    for (;;)
    {
        const auto inputs = readLatencyInputs();
        const auto oversampling = inputs.oversampling();
        const auto linearPhase = inputs.linearPhase();

        oversamplingLatency = oversampling;
        linearPhaseLatency = linearPhase;

        if (latencyReporter.mayReportFromThisThread())
        {
            setLatencySamples (oversampling + linearPhase);

            // The FIR design service runs while an instance plays in linear phase and
            // looks often while a crossover may be moving; the audio thread cannot
            // start or wake it, so the message thread does.
            if (linearPhase > 0)
                engine.wakeCrossoverDesigns();
        }
        else
        {
            latencyReporter.reportLater();
        }

        if (readLatencyInputs() == inputs)
            return;
    }
}

void DovrelAudioProcessor::prepareLinearPhaseIfChosen()
{
    if (currentValue (ParameterIndex::linearPhase) != 0.0f && engine.isPrepared() && !engine.isLinearPhasePrepared())
    {
        auto parameters = readParameters();
        parameters.linearPhase = true;
        engine.prepareLinearPhase (parameters);
    }
}

// The latency reporter calls the same update for the parameters that affect the
// latency. May run on the audio thread (host automation), so it neither looks anything
// up, allocates nor locks: there it only records the figures, and the reporter tells
// the host.
void DovrelAudioProcessor::parameterChanged (const juce::String&, float)
{
    updateLatency();
}
} // namespace Dovrel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Dovrel::DovrelAudioProcessor();
}
