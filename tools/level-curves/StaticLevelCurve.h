#pragma once

#include "dsp/DynamicsProcessor.h"

#include <vector>

using namespace Dovrel;

/** The static level curve of one band: the output level a steady input level settles
    at, measured by running the engine's gain computer (DynamicsLanes) for the band on
    a constant signal. */
class StaticLevelCurve
{
public:
    struct Point
    {
        float inputDb, outputDb;
    };

    struct Settings
    {
        const DynamicsProcessor::BandTuning* tuning = &DynamicsProcessor::midBand;
        float thresholdBottomDb = -50.0f;
        float thresholdTopDb = -20.0f;
        bool expansion = false;
        float depth = 1.0f;
    };

    /** Levels from fromDb to toDb in steps of stepDb, each held until the detector settles. */
    static std::vector<Point> measure (const Settings& settings, float fromDb = -80.0f, float toDb = 0.0f,
                                       float stepDb = 0.5f);
};
