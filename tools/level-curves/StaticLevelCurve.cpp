/*
 * Measures a band's static level curve by running the engine's own gain computer on a constant
 * signal and reading the level it settles at. For each input level, 24000 samples at 48 kHz go
 * through DynamicsLanes::process in runs of 256 frames, with the band's amplitude in lane 0 and
 * zero in the other lanes. The two DynamicsProcessor objects are reset only once, so each level
 * starts from the state the previous level left behind. The last output sample of the last run
 * becomes that level's point.
 */
#include "StaticLevelCurve.h"

#include "dsp/simd/LaneKernels.h"
#include "engine/DynamicsLanes.h"

#include <algorithm>
#include <cmath>

std::vector<StaticLevelCurve::Point> StaticLevelCurve::measure (const Settings& settings, float fromDb, float toDb,
                                                                float stepDb)
{
    constexpr float sampleRate = 48000.0f;
    // Fastest detector times, as at speed 1, and half a second per level: far longer
    // than the slowest release, so every point is the settled level.
    const float speedFactor = DynamicsProcessor::speedFactorFor (1.0f);
    // 24000 samples at 48000 Hz is half a second per level.
    constexpr int samplesPerLevel = 24000;

    BandSettings band;
    band.thresholdBottom = settings.thresholdBottomDb;
    band.thresholdTop = settings.thresholdTopDb;
    band.expansion = settings.expansion;
    band.depth = settings.depth;
    const auto& tuning = *settings.tuning;
    band.detectorGainDb = tuning.detectorGainDbFor (settings.expansion);
    band.outputOffsetDb = tuning.outputOffsetDbFor (settings.expansion);

    // The engine's own gain computer: the band in the low lane of the left channel,
    // the other lanes silent.
    DynamicsProcessor low (&band), others (&band);
    for (auto* dynamics : {&low, &others})
    {
        // Attack and release come from the band's tuning at the speed factor, so the measured
        // curve uses the detector times of speed 1.
        dynamics->reset (sampleRate, 1, tuning.attackMsFor (speedFactor), tuning.releaseMsFor (speedFactor));
        dynamics->setRatios (tuning.ratioBottom, tuning.ratioTop, tuning.expansionRatioBottom,
                             tuning.expansionRatioTop);
        dynamics->configure();
    }

    constexpr int framesPerRun = 256;
    std::vector<BandFrame> frames ((size_t) framesPerRun);
    const std::vector<float> mix ((size_t) framesPerRun, 1.0f), gainScale ((size_t) framesPerRun, 1.0f);
    const auto kernels = LaneKernels::best();

    std::vector<Point> curve;
    // The 1e-3 slack keeps the last level when float steps drift past toDb. With the defaults -80
    // to 0 in 0.5 dB steps, that gives 161 points.
    for (float inputDb = fromDb; inputDb <= toDb + 1.0e-3f; inputDb += stepDb)
    {
        // dB to amplitude, e.g. -20 dB gives 0.1.
        const float amplitude = std::pow (10.0f, inputDb / 20.0f);
        float output = 0.0f;
        // 24000 / 256 is 93.75, so the final run is clamped to 192 frames.
        for (int done = 0; done < samplesPerLevel; done += framesPerRun)
        {
            const auto count = std::min (framesPerRun, samplesPerLevel - done);
            // process writes its output into the frames in place, so the input has to be written
            // again before every run.
            for (auto& frame : frames)
                frame.lanes = {amplitude, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
            DynamicsLanes::process (kernels, {&low, &others, &others}, 0, false, frames.data(), count, mix.data(),
                                    {gainScale.data(), gainScale.data(), gainScale.data()});
            output = frames[(size_t) count - 1].lanes[0];
        }

        // The floor of 1e-9 turns silence into -180 dB instead of -infinity.
        curve.push_back ({inputDb, 20.0f * std::log10 (std::max (std::abs (output), 1.0e-9f))});
    }
    return curve;
}
