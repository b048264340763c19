#pragma once

#include "parameters/ParameterTable.h"

#include <array>

namespace Dovrel
{
/** Every parameter's value in its own range, as the host has them at the start of
    a block. The engine reads nothing else: the plug-in fills one from its parameter
    tree, the tools and tests fill it directly. Indexes of the band arrays are low,
    mid, high. */
struct ParameterSnapshot
{
private:
    static constexpr float defaultOf (ParameterIndex index) { return describe (index).defaultValue; }
    static constexpr std::array<float, 3> defaultsOf (const std::array<ParameterIndex, 3>& indexes)
    {
        return {defaultOf (indexes[0]), defaultOf (indexes[1]), defaultOf (indexes[2])};
    }
    using P = ParameterIndex;

public:
    std::array<float, 3> thresholdBottom = defaultsOf (bandParameters.thresholdBottom);
    std::array<float, 3> thresholdTop = defaultsOf (bandParameters.thresholdTop);
    std::array<bool, 3> expansion{};
    std::array<bool, 3> solo{};
    std::array<bool, 3> bypass{};
    std::array<float, 3> gain{};

    float preDist = 0.0f, postDist = 0.0f;
    float preDrive = 0.0f, postDrive = 0.0f;
    float preType = 0.0f, postType = 0.0f;
    float preGain = 0.0f, postGain = 0.0f;

    float in = 0.0f;
    float speed = defaultOf (P::speed);
    float depth = defaultOf (P::depth);
    float out = 0.0f;
    float mix = defaultOf (P::mix);

    float lowBandCutoff = defaultOf (P::lowBandCutoff);
    float highBandCutoff = defaultOf (P::highBandCutoff);
    int oversampleMode = 0;
    int numBands = (int) defaultOf (P::numBands);
    bool softerMultibandSlope = false;
    bool linearPhase = false;
    float noise = 0.0f;
    bool bypassAll = false;

    bool allBandsBypassed() const noexcept { return bypass[0] && bypass[1] && bypass[2]; }
};
} // namespace Dovrel
