#include "EnvelopeDetector.h"

namespace OV
{
void EnvelopeDetector::prepare (float newSampleRate, float attackMs, float releaseMs, bool useRms,
                                bool useDecibels) noexcept
{
    sampleRate = newSampleRate;
    setTimes (attackMs, releaseMs);
    envelope = 0.0f;
    rms = useRms;
    outputDecibels = useDecibels;
}

void EnvelopeDetector::setTimes (float attackMs, float releaseMs) noexcept
{
    attackCoefficient = coefficientFor (attackMs, sampleRate);
    releaseCoefficient = coefficientFor (releaseMs, sampleRate);
}

float EnvelopeDetector::coefficientFor (float timeMs, float rate) noexcept
{
    // ln (0.368): after timeMs the remaining distance to a step is 36.8 %.
    constexpr float lnOfRemainder = -0.99967235f;
    const auto timeInSamples = timeMs * rate * 0.001f;

    // Explicit, so that a zero time gives an instantaneous follower without relying
    // on exp (-inf), and a negative time can never make the filter unstable.
    if (!(timeInSamples > 0.0f))
        return 0.0f;

    return std::exp (lnOfRemainder / timeInSamples);
}
} // namespace OV
