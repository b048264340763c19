#pragma once

#include "dsp/DynamicsProcessor.h"

#include <functional>

namespace Dovrel
{
/** The per-sample reference model of one band's dynamics: the gain computer with
    std::exp and the detector's own log10 level, one sample at a time, on a
    DynamicsProcessor's settings, derived values and detectors. It reports each
    sample's detected and output level through two callbacks. The lanes
    (DynamicsLanes) give the same up to rounding. */
class ReferenceDynamics
{
public:
    explicit ReferenceDynamics (DynamicsProcessor& processor, std::function<void (float)> onInputLevel = {},
                                std::function<void (float)> onOutputLevel = {});

    /** One sample of one channel; channel must be below the count given to reset().
        gainScale multiplies the processed band (not a bypassed one): the chain glides
        a band gain change with it, and it is exactly 1 at rest. */
    float process (float sample, int channel, float gainScale = 1.0f);

    /** The same with the gain computer on the given values instead of the configured
        ones, while they glide; the channel's detector keeps the given times. */
    float process (float sample, int channel, float gainScale, const DynamicsProcessor::ComputerValues& values);

private:
    void reportInput (float level) const;
    void reportOutput (float level) const;

    DynamicsProcessor& processor;
    std::function<void (float)> onInputLevel, onOutputLevel;
};
} // namespace Dovrel
