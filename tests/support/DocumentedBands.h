#pragma once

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
} // namespace DocumentedBands
