#pragma once

#include <array>

/** Every parameter's value in its own range, as the host has them at the start of
    a block. The engine reads nothing else: the plug-in fills one from its parameter
    tree, the tools and tests fill it directly. Indexes of the band arrays are low,
    mid, high. */
struct ParameterSnapshot
{
    std::array<float, 3> thresholdBottom{0.49f, 0.4775f, 0.49f};
    std::array<float, 3> thresholdTop{0.5775f, 0.6225f, 0.55625f};
    std::array<bool, 3> expansion{};
    std::array<bool, 3> solo{};
    std::array<bool, 3> bypass{};
    std::array<float, 3> gain{};

    float preDist = 0.0f, postDist = 0.0f;
    float preDrive = 0.0f, postDrive = 0.0f;
    float preType = 0.0f, postType = 0.0f;
    float preGain = 0.0f, postGain = 0.0f;

    float in = 0.0f;
    float speed = 1.0f;
    float depth = 1.0f;
    float out = 0.0f;
    float mix = 1.0f;

    float lowBandCutoff = 0.214977f;
    float highBandCutoff = 0.69897f;
    int oversampleMode = 0;
    int numBands = 3;
    bool softerMultibandSlope = false;
    bool linearPhase = false;
    float noise = 0.0f;
    bool bypassAll = false;

    bool allBandsBypassed() const noexcept { return bypass[0] && bypass[1] && bypass[2]; }
};
