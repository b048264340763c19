#pragma once

#include "engine/ParameterSnapshot.h"

#include <string>

/** The engine's modes as the engine tests run them: every oversampling factor with
    IIR and with linear-phase crossovers, and the ways the chain can run. */
namespace EngineModes
{
struct Mode
{
    int oversampleMode; // 0, 1, 2: 1x, 2x, 8x
    bool linearPhase;
};

inline constexpr Mode modes[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}, {2, true}};

/** "Iir1x", "LinearPhase8x", ...: for test names. */
inline std::string modeName (const Mode& mode)
{
    return std::string (mode.linearPhase ? "LinearPhase" : "Iir") +
           (mode.oversampleMode == 0 ? "1x" : (mode.oversampleMode == 1 ? "2x" : "8x"));
}

/** Every stage of the chain at work: both distortion stages, noise, the bands near
    their thresholds, moved crossovers. */
inline Dovrel::ParameterSnapshot busySettings()
{
    Dovrel::ParameterSnapshot p;
    p.preDist = 0.7f;
    p.preDrive = 0.4f;
    p.preType = 0.55f;
    p.postDist = 0.5f;
    p.postType = 0.2f;
    p.postGain = -0.3f;
    p.noise = 0.4f;
    p.depth = 0.8f;
    p.speed = 0.3f;
    p.mix = 0.9f;
    p.in = 0.1f;
    p.gain = {0.2f, -0.1f, 0.3f};
    p.thresholdBottom = {0.5f, 0.45f, 0.6f};
    p.thresholdTop = {0.8f, 0.7f, 0.75f};
    p.lowBandCutoff = 0.3f;
    p.highBandCutoff = 0.65f;
    return p;
}

/** The chain's paths: the per-sample reference model, and the lanes built for the
    baseline instruction set and for AVX2. */
enum class Path
{
    scalar,
    baseline,
    avx2
};
} // namespace EngineModes
