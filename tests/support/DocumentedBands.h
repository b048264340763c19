#pragma once

#include <algorithm>
#include <vector>

/** The documented static curve of each band (low, mid, high), written out apart from
    the product's tuning table, for the tests that hold the gain computers to it: the
    ratios below the bottom and above the top threshold, in normal and in expansion
    mode, the detector gain and the output offset at full depth. */
namespace DocumentedBands
{
struct Curve
{
    double ratioBottom, ratioTop, expansionRatioBottom, expansionRatioTop;
    double detectorGainDb, outputOffsetDb; // normal mode
};

inline constexpr Curve curves[] = {{4.17, 66.7, 0.13947001, 0.6666667, 5.2, 10.3},
                                   {4.17, 66.7, 0.17953321, 0.6666667, 5.2, 5.7},
                                   {4.17, 1000.0, 0.22883296, 0.6666667, 5.2, 10.3}};

// In expansion mode, the same for every band.
inline constexpr double expansionDetectorGainDb = 0.0;
inline constexpr double expansionOutputOffsetDb = -5.2;

/** Depth blends the slope outside the thresholds between 1 (no effect) and 1 / ratio. */
inline double slopeFor (double ratio, double depth)
{
    return (1.0 - depth) + depth / ratio;
}
/** Where the documented curve puts a steady detected level (dB) of a band with these
    thresholds, slopes (slopeFor()), output offset and band gain: the gain it applies
    (down to the -96 dB clamp) and the output level it reports (-80 dB at the floor). */
struct SteadyPoint
{
    double gainDb, reportedDb;
};

inline SteadyPoint steadyPoint (double level, double bottom, double top, double slopeBelow, double slopeAbove,
                                double offsetDb, double bandGainDb)
{
    const bool below = level<bottom, above = level> top;
    auto target = level;
    if (below)
        target = bottom + (level - bottom) * slopeBelow;
    else if (above)
        target = top + (level - top) * slopeAbove;

    const auto gainDb = std::max (-96.0, offsetDb + bandGainDb + (target - level));
    if (!(below || above))
        return {gainDb, level + bandGainDb};
    return {gainDb, level <= -80.0 ? -80.0 : target + offsetDb + bandGainDb};
}

/** One steady-curve case: a band (0 low, 1 mid, 2 high), its mode and its depth. */
struct CurveCase
{
    int band;
    bool expansion;
    float depth;
};

/** Every band in both modes at depths 0, 0.5 and 1. */
inline std::vector<CurveCase> everyCurve()
{
    std::vector<CurveCase> cases;
    for (int band = 0; band < 3; ++band)
        for (const bool expansion : {false, true})
            for (const float depth : {0.0f, 0.5f, 1.0f})
                cases.push_back ({band, expansion, depth});
    return cases;
}
} // namespace DocumentedBands
