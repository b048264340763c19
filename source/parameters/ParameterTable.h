#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Dovrel
{
/** Every parameter, in the order the host sees them. The names are the IDs. */
enum class ParameterIndex : int
{
    thresholdBottomLow,
    thresholdTopLow,
    thresholdBottomMid,
    thresholdTopMid,
    thresholdBottomHigh,
    thresholdTopHigh,
    expansionLow,
    expansionMid,
    expansionHigh,
    soloLow,
    soloMid,
    soloHigh,
    bypassLow,
    bypassMid,
    bypassHigh,
    preDist,
    postDist,
    preDrive,
    postDrive,
    preType,
    postType,
    preGain,
    postGain,
    in,
    speed,
    depth,
    out,
    mix,
    gainLow,
    gainMid,
    gainHigh,
    lowBandCutoff,
    highBandCutoff,
    oversampleMode,
    numBands,
    softerMultibandSlope,
    linearPhase,
    noise,
    bypassAll,
    count
};

inline constexpr int numParameters = static_cast<int> (ParameterIndex::count);

/** What kind of value a parameter holds, which decides its JUCE parameter type and
    its text: a level in dB over the unit range, the same with a plus sign over the
    signed range, a plain number, the noise level (0 shows "-inf"), a percentage, a
    frequency on the 20 Hz to 20 kHz log scale, a switch, a list of options, a whole
    number. */
enum class ParameterKind
{
    level,
    signedLevel,
    plainNumber,
    noiseLevel,
    percent,
    frequency,
    toggle,
    option,
    integer
};

/** One parameter: the stored range and default, and what the stored value means. For
    the linear kinds the display range is the real value at the ends of the stored range
    (a threshold stored as 0…1 is −80…0 dB); for a frequency it is 20…20000 Hz. */
struct ParameterDescription
{
    ParameterIndex index;
    const char* id;
    const char* name;
    ParameterKind kind;
    float start, end, defaultValue;
    float displayMin, displayMax;
    const char* unit;
    bool affectsLatency;
    /** Presets hold every parameter but the global bypass, which belongs to the session. */
    bool inPresets;
};

namespace ParameterTableDetail
{
    using P = ParameterIndex;
    using K = ParameterKind;

    // The type parameters run over the seven transfer curves.
    inline constexpr float lastCurve = 6.0f;

    constexpr ParameterDescription levelOf (P index, const char* id, const char* name, float defaultValue)
    {
        return {index, id, name, K::level, 0.0f, 1.0f, defaultValue, -80.0f, 0.0f, "dB", false, true};
    }
    constexpr ParameterDescription gainOf (P index, const char* id, const char* name, float limitDb)
    {
        return {index, id, name, K::signedLevel, -1.0f, 1.0f, 0.0f, -limitDb, limitDb, "dB", false, true};
    }
    constexpr ParameterDescription toggleOf (P index, const char* id, const char* name, bool affectsLatency = false,
                                             bool inPresets = true)
    {
        return {index, id, name, K::toggle, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, "", affectsLatency, inPresets};
    }
    constexpr ParameterDescription percentOf (P index, const char* id, const char* name, float defaultValue)
    {
        return {index, id, name, K::percent, 0.0f, 1.0f, defaultValue, 0.0f, 100.0f, "%", false, true};
    }
    constexpr ParameterDescription frequencyOf (P index, const char* id, const char* name, float defaultValue)
    {
        return {index, id, name, K::frequency, 0.0f, 1.0f, defaultValue, 20.0f, 20000.0f, "Hz", false, true};
    }
    constexpr ParameterDescription curveOf (P index, const char* id, const char* name)
    {
        return {index, id, name, K::plainNumber, 0.0f, 1.0f, 0.0f, 0.0f, lastCurve, "", false, true};
    }
} // namespace ParameterTableDetail

/** The one description of every parameter: the layout, the engine's snapshot, the
    presets, the latency reactions, the renderer's listing and the README derive from it.
    The defaults 0.214977 and 0.69897 are 88.3 Hz and 2500 Hz; the threshold defaults
    are −40.8, −33.8, −41.8, −30.2, −40.8 and −35.5 dB. */
inline constexpr std::array<ParameterDescription, numParameters> parameterTable{{
    ParameterTableDetail::levelOf (ParameterIndex::thresholdBottomLow, "thresholdBottomLow", "Threshold Bottom Low",
                                   0.49f),
    ParameterTableDetail::levelOf (ParameterIndex::thresholdTopLow, "thresholdTopLow", "Threshold Top Low", 0.5775f),
    ParameterTableDetail::levelOf (ParameterIndex::thresholdBottomMid, "thresholdBottomMid", "Threshold Bottom Mid",
                                   0.4775f),
    ParameterTableDetail::levelOf (ParameterIndex::thresholdTopMid, "thresholdTopMid", "Threshold Top Mid", 0.6225f),
    ParameterTableDetail::levelOf (ParameterIndex::thresholdBottomHigh, "thresholdBottomHigh", "Threshold Bottom High",
                                   0.49f),
    ParameterTableDetail::levelOf (ParameterIndex::thresholdTopHigh, "thresholdTopHigh", "Threshold Top High",
                                   0.55625f),
    ParameterTableDetail::toggleOf (ParameterIndex::expansionLow, "expansionLow", "Expansion Low"),
    ParameterTableDetail::toggleOf (ParameterIndex::expansionMid, "expansionMid", "Expansion Mid"),
    ParameterTableDetail::toggleOf (ParameterIndex::expansionHigh, "expansionHigh", "Expansion High"),
    ParameterTableDetail::toggleOf (ParameterIndex::soloLow, "soloLow", "Solo Low"),
    ParameterTableDetail::toggleOf (ParameterIndex::soloMid, "soloMid", "Solo Mid"),
    ParameterTableDetail::toggleOf (ParameterIndex::soloHigh, "soloHigh", "Solo High"),
    ParameterTableDetail::toggleOf (ParameterIndex::bypassLow, "bypassLow", "Bypass Low", true),
    ParameterTableDetail::toggleOf (ParameterIndex::bypassMid, "bypassMid", "Bypass Mid", true),
    ParameterTableDetail::toggleOf (ParameterIndex::bypassHigh, "bypassHigh", "Bypass High", true),
    ParameterTableDetail::percentOf (ParameterIndex::preDist, "preDist", "Pre Distortion Amount", 0.0f),
    ParameterTableDetail::percentOf (ParameterIndex::postDist, "postDist", "Post Distortion Amount", 0.0f),
    ParameterTableDetail::percentOf (ParameterIndex::preDrive, "preDrive", "Pre Distortion Drive", 0.0f),
    ParameterTableDetail::percentOf (ParameterIndex::postDrive, "postDrive", "Post Distortion Drive", 0.0f),
    ParameterTableDetail::curveOf (ParameterIndex::preType, "preType", "Pre Distortion Type"),
    ParameterTableDetail::curveOf (ParameterIndex::postType, "postType", "Post Distortion Type"),
    ParameterTableDetail::gainOf (ParameterIndex::preGain, "preGain", "Pre Distortion Gain", 24.0f),
    ParameterTableDetail::gainOf (ParameterIndex::postGain, "postGain", "Post Distortion Gain", 24.0f),
    ParameterTableDetail::gainOf (ParameterIndex::in, "in", "In", 32.0f),
    ParameterTableDetail::percentOf (ParameterIndex::speed, "speed", "Speed", 1.0f),
    ParameterTableDetail::percentOf (ParameterIndex::depth, "depth", "Depth", 1.0f),
    ParameterTableDetail::gainOf (ParameterIndex::out, "out", "Out", 32.0f),
    ParameterTableDetail::percentOf (ParameterIndex::mix, "mix", "Mix", 1.0f),
    ParameterTableDetail::gainOf (ParameterIndex::gainLow, "gainLow", "Gain Low", 24.0f),
    ParameterTableDetail::gainOf (ParameterIndex::gainMid, "gainMid", "Gain Mid", 24.0f),
    ParameterTableDetail::gainOf (ParameterIndex::gainHigh, "gainHigh", "Gain High", 24.0f),
    ParameterTableDetail::frequencyOf (ParameterIndex::lowBandCutoff, "lowBandCutoff", "Crossover Low", 0.214977f),
    ParameterTableDetail::frequencyOf (ParameterIndex::highBandCutoff, "highBandCutoff", "Crossover High", 0.69897f),
    {ParameterIndex::oversampleMode, "oversampleMode", "Oversample Mode", ParameterKind::option, 0.0f, 2.0f, 0.0f, 0.0f,
     2.0f, "", true, true},
    {ParameterIndex::numBands, "numBands", "Num Bands", ParameterKind::integer, 1.0f, 3.0f, 3.0f, 1.0f, 3.0f, "", true,
     true},
    ParameterTableDetail::toggleOf (ParameterIndex::softerMultibandSlope, "softerMultibandSlope",
                                    "Softer Multiband Slope"),
    ParameterTableDetail::toggleOf (ParameterIndex::linearPhase, "linearPhase", "Linear Phase", true),
    {ParameterIndex::noise, "noise", "Noise", ParameterKind::noiseLevel, 0.0f, 1.0f, 0.0f, -65.0f, 0.0f, "dB", false,
     true},
    ParameterTableDetail::toggleOf (ParameterIndex::bypassAll, "bypassAll", "Bypass All", false, false),
}};

/** The options of the oversampling parameter, in the order of its values. */
inline constexpr std::array<const char*, 3> oversampleModeOptions{"1x", "2x", "8x"};

constexpr const ParameterDescription& describe (ParameterIndex index)
{
    return parameterTable[static_cast<std::size_t> (index)];
}

constexpr const char* idOf (ParameterIndex index)
{
    return describe (index).id;
}

/** The index of a parameter ID, or ParameterIndex::count when there is none. */
constexpr ParameterIndex indexOf (std::string_view id)
{
    for (const auto& each : parameterTable)
        if (id == each.id)
            return each.index;
    return ParameterIndex::count;
}

/** A stored value of one of the linear kinds in its real unit, through the parameter's
    own display range: a threshold of 0.5 is −40 dB, a band gain of 0.5 is +12 dB. Written
    as the engine has always computed it, so the sound stays the same to the bit. */
constexpr float realValue (ParameterIndex index, float stored)
{
    const auto& p = describe (index);
    if (p.start < 0.0f) // symmetric: −1…1 shows −d…d
        return p.displayMax * stored;
    return p.displayMin + (p.displayMax - p.displayMin) * stored;
}

/** The parameters that exist once per band, low, mid, high. */
struct BandParameters
{
    std::array<ParameterIndex, 3> thresholdBottom, thresholdTop, expansion, solo, bypass, gain;
};

inline constexpr BandParameters bandParameters{
    {ParameterIndex::thresholdBottomLow, ParameterIndex::thresholdBottomMid, ParameterIndex::thresholdBottomHigh},
    {ParameterIndex::thresholdTopLow, ParameterIndex::thresholdTopMid, ParameterIndex::thresholdTopHigh},
    {ParameterIndex::expansionLow, ParameterIndex::expansionMid, ParameterIndex::expansionHigh},
    {ParameterIndex::soloLow, ParameterIndex::soloMid, ParameterIndex::soloHigh},
    {ParameterIndex::bypassLow, ParameterIndex::bypassMid, ParameterIndex::bypassHigh},
    {ParameterIndex::gainLow, ParameterIndex::gainMid, ParameterIndex::gainHigh}};

/** The bands as the editor names them, in the order of bandParameters. */
inline constexpr std::array<const char*, 3> bandNames{"Low", "Mid", "High"};

/** The band of a name of bandNames; the low band for any other name. */
constexpr std::size_t bandIndexOf (std::string_view bandName)
{
    for (std::size_t b = 0; b < bandNames.size(); ++b)
        if (bandName == bandNames[b])
            return b;
    return 0;
}

/** The parameters of one distortion stage. */
struct StageParameters
{
    ParameterIndex amount, drive, type, gain;
};

/** The stages as the editor names them ("pre", "post") and their parameters. */
inline constexpr std::array<const char*, 2> stageNames{"pre", "post"};
inline constexpr std::array<StageParameters, 2> stageParameters{{
    {ParameterIndex::preDist, ParameterIndex::preDrive, ParameterIndex::preType, ParameterIndex::preGain},
    {ParameterIndex::postDist, ParameterIndex::postDrive, ParameterIndex::postType, ParameterIndex::postGain},
}};

/** The parameters of the stage of a name of stageNames; the pre stage for any other. */
constexpr const StageParameters& stageParametersOf (std::string_view stageName)
{
    return stageParameters[stageName == stageNames[1] ? 1 : 0];
}

namespace ParameterTableDetail
{
    constexpr bool inIndexOrder()
    {
        for (std::size_t i = 0; i < parameterTable.size(); ++i)
            if (static_cast<std::size_t> (parameterTable[i].index) != i)
                return false;
        return true;
    }
    static_assert (inIndexOrder(), "the table lists the parameters in the order of ParameterIndex");
} // namespace ParameterTableDetail
} // namespace Dovrel
