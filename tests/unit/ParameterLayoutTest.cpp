/*
 * Checks the processor's parameter list against a fixed table, position by position. Each row
 * gives the expected ID, display name, parameter class, stored range and default. hasKind turns a
 * row's Kind into a dynamic_cast on the concrete parameter classes, so a row passes only when the
 * class matches. The other tests cover display ranges read from LinearRange, the default text the
 * host shows, and that the two integer-valued parameters snap any written value to one they allow.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "ParamTypes/FullFrequencyRange.h"
#include "ParamTypes/LinearRange.h"
#include "ParamTypes/MetaParameter.h"
#include "ParamTypes/OptionInt.h"
#include "ParamTypes/Precentage.h"

using namespace Dovrel;

namespace ParameterLayoutTest
{
// Names the parameter class a row expects; hasKind is where each value becomes a type test.
enum class Kind
{
    linear,
    toggle,
    percent,
    frequency,
    option,
    integer
};

// One expected parameter. start, end and defaultValue are in the stored range, not normalised:
// preGain, for example, stores -1..1 with its default at 0.
struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, defaultValue;
};

// The host sees the parameters in exactly this order.
const Row layout[] = {
    {"thresholdBottomLow", "Threshold Bottom Low", Kind::linear, 0, 1, 0.49f},
    {"thresholdTopLow", "Threshold Top Low", Kind::linear, 0, 1, 0.5775f},
    {"thresholdBottomMid", "Threshold Bottom Mid", Kind::linear, 0, 1, 0.4775f},
    {"thresholdTopMid", "Threshold Top Mid", Kind::linear, 0, 1, 0.6225f},
    {"thresholdBottomHigh", "Threshold Bottom High", Kind::linear, 0, 1, 0.49f},
    {"thresholdTopHigh", "Threshold Top High", Kind::linear, 0, 1, 0.55625f},
    {"expansionLow", "Expansion Low", Kind::toggle, 0, 1, 0},
    {"expansionMid", "Expansion Mid", Kind::toggle, 0, 1, 0},
    {"expansionHigh", "Expansion High", Kind::toggle, 0, 1, 0},
    {"soloLow", "Solo Low", Kind::toggle, 0, 1, 0},
    {"soloMid", "Solo Mid", Kind::toggle, 0, 1, 0},
    {"soloHigh", "Solo High", Kind::toggle, 0, 1, 0},
    {"bypassLow", "Bypass Low", Kind::toggle, 0, 1, 0},
    {"bypassMid", "Bypass Mid", Kind::toggle, 0, 1, 0},
    {"bypassHigh", "Bypass High", Kind::toggle, 0, 1, 0},
    {"preDist", "Pre Distortion Amount", Kind::percent, 0, 1, 0},
    {"postDist", "Post Distortion Amount", Kind::percent, 0, 1, 0},
    {"preDrive", "Pre Distortion Drive", Kind::percent, 0, 1, 0},
    {"postDrive", "Post Distortion Drive", Kind::percent, 0, 1, 0},
    {"preType", "Pre Distortion Type", Kind::linear, 0, 1, 0},
    {"postType", "Post Distortion Type", Kind::linear, 0, 1, 0},
    {"preGain", "Pre Distortion Gain", Kind::linear, -1, 1, 0},
    {"postGain", "Post Distortion Gain", Kind::linear, -1, 1, 0},
    {"in", "In", Kind::linear, -1, 1, 0},
    {"speed", "Speed", Kind::percent, 0, 1, 1},
    {"depth", "Depth", Kind::percent, 0, 1, 1},
    {"out", "Out", Kind::linear, -1, 1, 0},
    {"mix", "Mix", Kind::percent, 0, 1, 1},
    {"gainLow", "Gain Low", Kind::linear, -1, 1, 0},
    {"gainMid", "Gain Mid", Kind::linear, -1, 1, 0},
    {"gainHigh", "Gain High", Kind::linear, -1, 1, 0},
    {"lowBandCutoff", "Crossover Low", Kind::frequency, 0, 1, 0.214977f},
    {"highBandCutoff", "Crossover High", Kind::frequency, 0, 1, 0.69897f},
    {"oversampleMode", "Oversample Mode", Kind::option, 0, 2, 0},
    {"numBands", "Num Bands", Kind::integer, 1, 3, 3},
    {"softerMultibandSlope", "Softer Multiband Slope", Kind::toggle, 0, 1, 0},
    {"linearPhase", "Linear Phase", Kind::toggle, 0, 1, 0},
    {"noise", "Noise", Kind::linear, 0, 1, 0},
    {"bypassAll", "Bypass All", Kind::toggle, 0, 1, 0},
};

// Returns true when the dynamic type of p fits kind. A toggle must be a MetaParameter wrapping the
// JUCE bool parameter. An integer must wrap the JUCE int parameter and must not also be an
// OptionInt, so an option row and an integer row can never both match the same parameter.
bool hasKind (const juce::AudioProcessorParameter* p, Kind kind)
{
    using namespace OV::ParamTypes;
    switch (kind)
    {
    case Kind::linear:
        return dynamic_cast<const LinearRange*> (p) != nullptr;
    case Kind::toggle:
        return dynamic_cast<const OV::MetaParameter<juce::AudioParameterBool>*> (p) != nullptr;
    case Kind::percent:
        return dynamic_cast<const Precentage*> (p) != nullptr;
    case Kind::frequency:
        return dynamic_cast<const FullFrequencyRange*> (p) != nullptr;
    case Kind::option:
        return dynamic_cast<const OptionInt*> (p) != nullptr;
    case Kind::integer:
        return dynamic_cast<const OV::MetaParameter<juce::AudioParameterInt>*> (p) != nullptr &&
               dynamic_cast<const OptionInt*> (p) == nullptr;
    }
    // Reached only for a Kind value outside the listed enumerators.
    return false;
}

TEST (ParameterLayout, ListsEveryParameterInOrderWithItsTypeRangeAndDefault)
{
    DovrelAudioProcessor processor;
    const auto& params = processor.getParameters();

    // Both sizes are checked with ASSERT before the loop, so it never reads past the end of
    // layout; the second check also ties the table to ParameterIDs::count.
    ASSERT_EQ (params.size(), (int) std::size (layout));
    ASSERT_EQ (params.size(), ParameterIDs::count);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = layout[i];
        // The range and conversion calls below need a RangedAudioParameter; ASSERT stops at the
        // first parameter that isn't one and reports its index.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr) << i;
        // Tags every failure in the rest of this iteration with the row's id.
        SCOPED_TRACE (row.id);

        EXPECT_EQ (p->getParameterID(), row.id);
        // A limit of 100 characters lets even the longest names be compared in full.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_TRUE (p->isMetaParameter());
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_TRUE (hasKind (p, row.kind));
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, row.start);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, row.end);
        // getDefaultValue is normalised, so it is mapped back to the stored range before
        // comparing: numBands, for example, must read 3 on its 1..3 range.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        // On a fresh processor the value tree's raw value must already equal the same default.
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (row.id)->load(), row.defaultValue);

        // Only the continuous kinds are checked for the 1e-7 snapping interval; toggles, options
        // and integers keep their own steps.
        if (row.kind == Kind::linear || row.kind == Kind::percent || row.kind == Kind::frequency)
            EXPECT_FLOAT_EQ (p->getNormalisableRange().interval, 0.0000001f);
    }
}

// displayMin and displayMax are separate from the stored range: preGain stores -1..1 but displays
// -24..24.
TEST (ParameterLayout, DisplayRangesCarryTheUnits)
{
    DovrelAudioProcessor processor;
    const std::pair<const char*, std::pair<float, float>> displays[] = {
        {"thresholdBottomLow", {-80.0f, 0.0f}},
        {"thresholdTopHigh", {-80.0f, 0.0f}},
        {"preType", {0.0f, 6.0f}},
        {"postType", {0.0f, 6.0f}},
        {"preGain", {-24.0f, 24.0f}},
        {"gainHigh", {-24.0f, 24.0f}},
        {"in", {-32.0f, 32.0f}},
        {"out", {-32.0f, 32.0f}},
        {"noise", {-65.0f, 0.0f}},
    };

    for (const auto& [id, range] : displays)
    {
        // A null result means the ID is unknown or the parameter is not a LinearRange; ASSERT ends
        // the test there.
        auto* p = dynamic_cast<OV::ParamTypes::LinearRange*> (processor.apvts.getParameter (id));
        ASSERT_NE (p, nullptr) << id;
        EXPECT_FLOAT_EQ (p->displayMin, range.first) << id;
        EXPECT_FLOAT_EQ (p->displayMax, range.second) << id;
    }
}

TEST (ParameterLayout, DefaultsReadAsTheHostShowsThem)
{
    DovrelAudioProcessor processor;
    const std::pair<const char*, const char*> texts[] = {
        {"thresholdTopLow", "-33.8 dB"},
        {"thresholdBottomLow", "-40.8 dB"},
        {"thresholdBottomMid", "-41.8 dB"},
        {"thresholdTopMid", "-30.2 dB"},
        {"thresholdTopHigh", "-35.5 dB"},
        {"in", "+0.0 dB"},
        {"noise", "-inf"},
        {"speed", "100%"},
        {"lowBandCutoff", "88 Hz"},
        {"highBandCutoff", "2.5 kHz"},
        {"oversampleMode", "1x"},
        {"preType", "0.0"},
        {"numBands", "3"},
        {"mix", "100%"},
    };

    for (const auto& [id, text] : texts)
    {
        auto* p = processor.apvts.getParameter (id);
        // getText is given the normalised default, not the stored value, as a host would pass it.
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), juce::String (text)) << id;
    }
}

TEST (ParameterLayout, IntegerParametersAcceptOnlyTheirValues)
{
    DovrelAudioProcessor processor;
    auto* bands = processor.apvts.getParameter (ParameterIDs::numBands);
    auto* oversample = processor.apvts.getParameter (ParameterIDs::oversampleMode);

    // The values include ones outside the range (-5, 9), zero below numBands' minimum, and
    // fractions on either side of a half (2.4, 2.6). This exercises both clamping and rounding,
    // and each result is read back as the raw stored float.
    for (const float v : {-5.0f, 0.0f, 1.0f, 2.4f, 2.6f, 3.0f, 9.0f})
    {
        bands->setValueNotifyingHost (bands->convertTo0to1 (v));
        const auto stored = processor.apvts.getRawParameterValue (ParameterIDs::numBands)->load();
        // numBands stores 1..3, so only these three values are accepted.
        EXPECT_TRUE (stored == 1.0f || stored == 2.0f || stored == 3.0f) << v;

        oversample->setValueNotifyingHost (oversample->convertTo0to1 (v));
        const auto mode = processor.apvts.getRawParameterValue (ParameterIDs::oversampleMode)->load();
        // oversampleMode stores 0..2, so only these three values are accepted.
        EXPECT_TRUE (mode == 0.0f || mode == 1.0f || mode == 2.0f) << v;
    }
}
} // namespace ParameterLayoutTest
