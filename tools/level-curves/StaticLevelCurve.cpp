#include "StaticLevelCurve.h"

#include <cmath>

std::vector<StaticLevelCurve::Point> StaticLevelCurve::measure (const Settings& settings, float fromDb, float toDb,
                                                                float stepDb)
{
    constexpr float sampleRate = 48000.0f;
    // Fastest detector times, as at speed 1, and half a second per level: far longer
    // than the slowest release, so every point is the settled level.
    const float speedFactor = DynamicsProcessor::speedFactorFor (1.0f);
    constexpr int samplesPerLevel = 24000;

    BandSettings band;
    band.thresholdBottom = settings.thresholdBottomDb;
    band.thresholdTop = settings.thresholdTopDb;
    band.expansion = settings.expansion;

    DynamicsProcessor dynamics (
        &band, [] (float) {}, [] (float) {});
    const auto& tuning = *settings.tuning;
    dynamics.reset (sampleRate, 1, tuning.attackMsFor (speedFactor), tuning.releaseMsFor (speedFactor));
    dynamics.setRatios (tuning.ratioBottom, tuning.ratioTop, tuning.expansionRatioBottom, tuning.expansionRatioTop);

    std::vector<Point> curve;
    for (float inputDb = fromDb; inputDb <= toDb + 1.0e-3f; inputDb += stepDb)
    {
        // configure() scales the offsets by depth in place, so they are rewritten first,
        // as the engine does for every block.
        band.detectorGainDb = tuning.detectorGainDbFor (settings.expansion);
        band.outputOffsetDb = tuning.outputOffsetDbFor (settings.expansion);
        band.depth = settings.depth;
        dynamics.configure();

        const float amplitude = std::pow (10.0f, inputDb / 20.0f);
        float output = 0.0f;
        for (int i = 0; i < samplesPerLevel; ++i)
            output = dynamics.process (amplitude, 0);

        curve.push_back ({inputDb, 20.0f * std::log10 (std::max (std::abs (output), 1.0e-9f))});
    }
    return curve;
}
