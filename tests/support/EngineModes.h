#pragma once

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

/** The chain's paths: the per-sample reference model, and the lanes built for the
    baseline instruction set and for AVX2. */
enum class Path
{
    scalar,
    baseline,
    avx2
};
} // namespace EngineModes
