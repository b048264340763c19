#include "parameters/ParameterTable.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace Dovrel;

namespace ParameterTableTest
{
using Dovrel::ParameterIndex;
using Dovrel::ParameterKind;

bool isLinear (ParameterKind kind)
{
    return kind == ParameterKind::level || kind == ParameterKind::signedLevel || kind == ParameterKind::plainNumber ||
           kind == ParameterKind::noiseLevel;
}

// The engine's real value and the host's text are two readings of the same stored
// value: they must name the same number at the ends and in between.
TEST (ParameterTable, RealValuesAreWhatTheHostShows)
{
    DovrelAudioProcessor processor;

    for (const auto& p : Dovrel::parameterTable)
    {
        if (!isLinear (p.kind))
            continue;

        auto* parameter = processor.apvts.getParameter (p.id);
        ASSERT_NE (parameter, nullptr) << p.id;

        for (const auto proportion : {0.0f, 0.25f, 0.5f, 0.8125f, 1.0f})
        {
            const auto stored = p.start + (p.end - p.start) * proportion;
            const auto real = Dovrel::realValue (p.index, stored);
            const auto text = parameter->getText (parameter->convertTo0to1 (stored), 64);

            if (p.kind == ParameterKind::noiseLevel && stored == 0.0f)
                EXPECT_EQ (text, "-inf") << p.id;
            else // shown to a tenth of a dB, the noise level to whole dB
                EXPECT_NEAR (text.getFloatValue(), real, p.kind == ParameterKind::noiseLevel ? 0.51f : 0.051f)
                    << p.id << " at " << stored << ": " << text;
        }
    }
}

TEST (ParameterTable, RealValuesOfTheEnginesMappings)
{
    struct Case
    {
        ParameterIndex index;
        float stored, real;
    };
    const Case cases[] = {
        {ParameterIndex::thresholdBottomLow, 0.0f, -80.0f},
        {ParameterIndex::thresholdTopHigh, 0.5f, -40.0f},
        {ParameterIndex::thresholdTopMid, 1.0f, 0.0f},
        {ParameterIndex::gainLow, -1.0f, -24.0f},
        {ParameterIndex::gainHigh, 0.5f, 12.0f},
        {ParameterIndex::in, 1.0f, 32.0f},
        {ParameterIndex::out, -0.25f, -8.0f},
        {ParameterIndex::noise, 0.0f, -65.0f},
        {ParameterIndex::noise, 1.0f, 0.0f},
        {ParameterIndex::preType, 0.5f, 3.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ (Dovrel::realValue (c.index, c.stored), c.real) << Dovrel::idOf (c.index);
}

TEST (ParameterTable, EveryIdFindsItsOwnEntry)
{
    for (const auto& p : Dovrel::parameterTable)
        EXPECT_EQ (Dovrel::indexOf (p.id), p.index) << p.id;

    for (const auto* unknown : {"", "thresholdbottomlow", "bypassAll ", "count"})
        EXPECT_EQ (Dovrel::indexOf (unknown), ParameterIndex::count) << unknown;
}

// The engine's starting snapshot and a fresh plug-in must agree, or the first block
// of a new instance would glide from settings nobody chose. The plug-in's values are
// the defaults snapped to the parameters' 1e-7 steps, as floats.
TEST (ParameterTable, TheEnginesDefaultsAreTheLayoutsDefaults)
{
    DovrelAudioProcessor processor;
    const auto fromLayout = processor.readParameters();
    const ParameterSnapshot defaults;
    constexpr auto step = 2.0e-7f; // a step and the float rounding of the snapped value

    for (size_t b = 0; b < 3; ++b)
    {
        EXPECT_NEAR (fromLayout.thresholdBottom[b], defaults.thresholdBottom[b], step) << b;
        EXPECT_NEAR (fromLayout.thresholdTop[b], defaults.thresholdTop[b], step) << b;
        EXPECT_EQ (fromLayout.gain[b], defaults.gain[b]) << b;
    }
    EXPECT_EQ (fromLayout.speed, defaults.speed);
    EXPECT_EQ (fromLayout.depth, defaults.depth);
    EXPECT_EQ (fromLayout.mix, defaults.mix);
    EXPECT_NEAR (fromLayout.lowBandCutoff, defaults.lowBandCutoff, step);
    EXPECT_NEAR (fromLayout.highBandCutoff, defaults.highBandCutoff, step);
    EXPECT_EQ (fromLayout.numBands, defaults.numBands);
    EXPECT_EQ (fromLayout.oversampleMode, defaults.oversampleMode);
    EXPECT_EQ (fromLayout.noise, defaults.noise);
}

// Only what changes the processing delay may be listened to for latency, and presets
// never carry the session's global bypass.
TEST (ParameterTable, LatencyAndPresetFlags)
{
    std::vector<std::string> latency, notInPresets;
    for (const auto& p : Dovrel::parameterTable)
    {
        if (p.affectsLatency)
            latency.emplace_back (p.id);
        if (!p.inPresets)
            notInPresets.emplace_back (p.id);
    }
    EXPECT_EQ (latency, (std::vector<std::string>{"bypassLow", "bypassMid", "bypassHigh", "oversampleMode", "numBands",
                                                  "linearPhase"}));
    EXPECT_EQ (notInPresets, std::vector<std::string>{"bypassAll"});
}
} // namespace ParameterTableTest
