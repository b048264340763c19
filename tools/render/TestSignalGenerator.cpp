/*
 * Builds a fixed stereo groove for trying the engine. generate allocates a cleared buffer, steps
 * through half-second beats and, by each beat's index, adds kick and noise-hit voices, then adds a
 * continuous tone and a low noise floor before normalising the peak. One juce::Random with a fixed
 * seed is passed by reference into every noise hit and the noise floor, so the order of the calls
 * fixes every random sample. The helpers add into the buffer rather than overwrite it, so
 * overlapping voices sum, and each voice stops at the buffer's end.
 */
#include "TestSignalGenerator.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double beatSeconds = 0.5;           // 120 BPM
constexpr float peakAfterNormalising = 0.89f; // -1 dBFS

struct Voice
{
    double start;
    double pan; // -1 left … 1 right
};

// Adds one kick to every channel from start onwards. Its pitch falls from 160 Hz (50 + 110)
// towards 50 Hz with a 30 ms time constant, and its level falls with a 120 ms one. At 44100 Hz it
// lasts 19845 samples, cut short if the buffer ends first.
void addKick (juce::AudioBuffer<float>& out, double sampleRate, double start)
{
    auto phase = 0.0;
    const auto first = (int) (start * sampleRate);
    const auto length = (int) (0.45 * sampleRate);

    for (int i = 0; i < length && first + i < out.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        const auto frequency = 50.0 + 110.0 * std::exp (-t / 0.03);
        // The phase is accumulated sample by sample because the frequency keeps changing;
        // sin(twoPi * frequency * t) would not follow the sweep.
        phase += twoPi * frequency / sampleRate;
        const auto value = (float) (0.9 * std::sin (phase) * std::exp (-t / 0.12));

        for (int channel = 0; channel < out.getNumChannels(); ++channel)
            out.addSample (channel, first + i, value);
    }
}

// Adds a decaying noise burst, optionally mixed with a sine at toneHz, panned into channels 0 and
// 1. Every call draws from random, so adding, removing or reordering calls changes all later
// noise.
void addNoiseHit (juce::AudioBuffer<float>& out, double sampleRate, const Voice& voice, double decaySeconds,
                  double level, double toneHz, bool bright, juce::Random& random)
{
    const auto first = (int) (voice.start * sampleRate);
    // Six decay time constants: by then the envelope is exp(-6), about 0.25% of its start.
    const auto length = (int) (decaySeconds * 6.0 * sampleRate);
    // Constant-power pan, where left² + right² = 1. Pan 0 gives 0.707 on both sides; pan 0.4 gives
    // 0.548 left and 0.837 right. A mono buffer gets only the left-gain copy.
    const auto left = (float) std::sqrt (0.5 * (1.0 - voice.pan));
    const auto right = (float) std::sqrt (0.5 * (1.0 + voice.pan));
    // Starts at zero, so the first bright sample is just the first white value.
    auto previous = 0.0f;

    for (int i = 0; i < length && first + i < out.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        auto noise = white;

        // A first difference tilts white noise up, towards a hi-hat's sizzle.
        if (bright)
        {
            noise = white - previous;
            previous = white;
        }

        // A toneHz of 0 or less turns the sine off, leaving pure noise.
        const auto tone = toneHz > 0.0 ? 0.5 * std::sin (twoPi * toneHz * t) : 0.0;
        const auto value = (float) ((noise + tone) * level * std::exp (-t / decaySeconds));

        out.addSample (0, first + i, value * left);
        if (out.getNumChannels() > 1)
            out.addSample (1, first + i, value * right);
    }
}

// Covers the whole buffer, so it is called once after the beat voices.
void addTone (juce::AudioBuffer<float>& out, double sampleRate)
{
    // A fifth, A2 and E3, slightly detuned between the sides, with a slow swell.
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        // Swings between 0.2 and 1.0 over a four-second cycle.
        const auto swell = 0.6 + 0.4 * std::sin (twoPi * 0.25 * t);
        // A 50 ms ramp, so the tone does not start with a step at sample 0.
        const auto fadeIn = std::min (1.0, t / 0.05);

        for (int channel = 0; channel < out.getNumChannels(); ++channel)
        {
            // Every channel after the first gets the same 0.3% upward detune.
            const auto detune = channel == 0 ? 1.0 : 1.003;
            const auto value = std::sin (twoPi * 110.0 * detune * t) + 0.6 * std::sin (twoPi * 164.81 * detune * t);
            out.addSample (channel, i, (float) (0.08 * swell * fadeIn * value));
        }
    }
}
} // namespace

juce::AudioBuffer<float> TestSignalGenerator::generate (double seconds, double sampleRate)
{
    // Rounded rather than truncated: 8 s at 44100 Hz gives 352800 samples. jmax keeps a negative
    // length from reaching the buffer.
    const auto numSamples = (int) std::llround (seconds * sampleRate);
    juce::AudioBuffer<float> out (2, juce::jmax (0, numSamples));
    out.clear();

    juce::Random random (0x0d0e1); // fixed seed: the same signal on every run

    // For 8 s this runs beats 0 to 15, starting at 0, 0.5, … 7.5 s. Voices from the last beats may
    // run past the end and get cut.
    for (auto beat = 0; beat * beatSeconds < seconds; ++beat)
    {
        const auto start = beat * beatSeconds;

        // A kick on beats 0 and 2 of every four, plus beat 7 of every eight, which is moved half a
        // beat later: beat 7 sounds at 3.75 s rather than 3.5 s.
        if (beat % 4 == 0 || beat % 4 == 2 || beat % 8 == 7)
            addKick (out, sampleRate, beat % 8 == 7 ? start + beatSeconds / 2.0 : start);

        // A noise hit with a tone on every odd beat.
        if (beat % 2 == 1)
            addNoiseHit (out, sampleRate, {start, 0.15}, 0.06, 0.5, 185.0, false, random);

        // Two bright hits per beat, on the beat and half a beat later, with the second one
        // decaying faster.
        for (auto eighth = 0; eighth < 2; ++eighth)
            addNoiseHit (out, sampleRate, {start + eighth * beatSeconds / 2.0, 0.4}, eighth == 0 ? 0.02 : 0.012, 0.18,
                         0.0, true, random);
    }

    addTone (out, sampleRate);

    for (int channel = 0; channel < out.getNumChannels(); ++channel)
        for (int i = 0; i < out.getNumSamples(); ++i)
            out.addSample (channel, i, 0.003f * (random.nextFloat() * 2.0f - 1.0f)); // about -50 dBFS

    // An empty or silent buffer has a peak of 0 and is left alone, so the gain is never divided by
    // zero. The noise floor is added before this and is scaled with everything else.
    if (const auto peak = out.getMagnitude (0, out.getNumSamples()); peak > 0.0f)
        out.applyGain (peakAfterNormalising / peak);

    return out;
}
