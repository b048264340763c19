#include "engine/SignalFollowingNoise.h"
#include "dsp/GainMath.h"
#include "parameters/ParameterTable.h"

namespace Dovrel
{
void SignalFollowingNoise::prepare (float hostSampleRate, int numChannels)
{
    followers.assign ((size_t) std::max (0, numChannels), {});
    for (auto& follower : followers)
        follower.prepare (hostSampleRate, 0.0f, 2.0f, true, true);
}

void SignalFollowingNoise::clearState() noexcept
{
    for (auto& follower : followers)
        follower.envelope = 0.0f;
}

void SignalFollowingNoise::setLevel (float noise) noexcept
{
    noiseActive = noise != 0.0f;
    if (noiseActive)
        noiseLevelDb = realValue (ParameterIndex::noise, noise);
}

void SignalFollowingNoise::process (juce::AudioBuffer<float>& buffer, int start, int numSamples, const float* mix,
                                    const float* gliding) noexcept
{
    const auto numChannels = std::min (buffer.getNumChannels(), (int) followers.size());

    if (gliding == nullptr && !noiseActive)
    {
        // Without noise the followers only keep up with the signal: no level in dB. Two
        // channels go through one loop, so that their two chains of dependent steps overlap.
        if (numChannels == 2)
        {
            auto &left = followers[0], &right = followers[1];
            const auto* l = buffer.getReadPointer (0, start);
            const auto* r = buffer.getReadPointer (1, start);
            for (int n = 0; n < numSamples; ++n)
            {
                follow (left, l[n]);
                follow (right, r[n]);
            }
            return;
        }

        for (int c = 0; c < numChannels; ++c)
        {
            auto& follower = followers[(size_t) c];
            const auto* samples = buffer.getReadPointer (c, start);
            for (int n = 0; n < numSamples; ++n)
                follow (follower, samples[n]);
        }
        return;
    }

    for (int c = 0; c < numChannels; ++c)
        addNoise (followers[(size_t) c], buffer.getWritePointer (c, start), numSamples, mix, gliding);
}

void SignalFollowingNoise::follow (OV::EnvelopeDetector& follower, float sample) noexcept
{
    // OV::EnvelopeDetector::advance for the followers (RMS), less its flush of what
    // falls below float's smallest normal: the engine runs with denormals flushed to
    // zero, so nothing here is ever one, and the step from sample to sample is shorter.
    const auto value = sample * sample;
    const auto coefficient = value > follower.envelope ? follower.attackCoefficient : follower.releaseCoefficient;
    follower.envelope = value + (follower.envelope - value) * coefficient;
}

void SignalFollowingNoise::addNoise (OV::EnvelopeDetector& follower, float* samples, int numSamples, const float* mix,
                                     const float* gliding) noexcept
{
    // Each channel's noise follows its own signal: one channel going quiet never
    // silences the other's.
    auto channelActive = true;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto levelDb = follower.processSample (samples[n]);

        // At the follower's floor the input has gone quiet: noise stops for the rest of the block.
        if (levelDb <= OV::EnvelopeDetector::floorDecibels)
        {
            channelActive = false;
            continue;
        }

        // While the parameter glides, random numbers are drawn only where the noise is
        // on, so that noise that starts in a glide draws the same ones in blocks of any size.
        if (channelActive && (gliding == nullptr || gliding[n] != 0.0f))
        {
            const auto noiseDb = gliding == nullptr ? noiseLevelDb : realValue (ParameterIndex::noise, gliding[n]);
            const auto amplitude = gainForDecibels (levelDb + noiseDb);
            samples[n] += (amplitude * random.nextFloat() - 0.5f * amplitude) * mix[n];
        }
    }
}
} // namespace Dovrel
