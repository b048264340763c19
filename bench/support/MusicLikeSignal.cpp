#include "MusicLikeSignal.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double beatSeconds = 0.5; // 120 BPM
constexpr int beatsPerBar = 4;
constexpr int barsPerSection = 8;
constexpr float peakLevel = 0.501187f; // -6 dBFS
constexpr float busDrive = 1.0f;

// Anything a voice starts near the end is cut at the buffer's end.
void addSample (juce::AudioBuffer<float>& out, int index, double left, double right)
{
    if (index >= 0 && index < out.getNumSamples())
    {
        out.addSample (0, index, (float) left);
        out.addSample (1, index, (float) right);
    }
}

// A falling sine with a click in front: the kind of low, sharp transient that makes
// a compressor's attack and release matter.
void addKick (juce::AudioBuffer<float>& out, double sampleRate, int start, double gain, juce::Random& random)
{
    const auto length = (int) (0.45 * sampleRate);
    double phase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        phase += twoPi * (48.0 + 110.0 * std::exp (-t / 0.035)) / sampleRate;
        const auto click = t < 0.003 ? 0.3 * (1.0 - t / 0.003) * (random.nextDouble() * 2.0 - 1.0) : 0.0;
        const auto s = gain * (std::exp (-t / 0.22) * std::sin (phase) + click);
        addSample (out, start + i, s, s);
    }
}

// Tone plus noise, the noise partly different in each channel as room sound would be.
void addSnare (juce::AudioBuffer<float>& out, double sampleRate, int start, double gain, juce::Random& random)
{
    const auto length = (int) (0.25 * sampleRate);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        const auto tone = 0.5 * std::exp (-t / 0.05) * std::sin (twoPi * 190.0 * t);
        const auto shared = random.nextDouble() * 2.0 - 1.0;
        const auto left = 0.5 * shared + 0.5 * (random.nextDouble() * 2.0 - 1.0);
        const auto right = 0.5 * shared + 0.5 * (random.nextDouble() * 2.0 - 1.0);
        const auto noiseLevel = 0.6 * std::exp (-t / 0.09);
        addSample (out, start + i, gain * (tone + noiseLevel * left), gain * (tone + noiseLevel * right));
    }
}

// Differentiated noise is bright enough to stand for a closed hi-hat; it sits a little right.
void addHat (juce::AudioBuffer<float>& out, double sampleRate, int start, double gain, juce::Random& random)
{
    const auto length = (int) (0.06 * sampleRate);
    double previous = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto noise = random.nextDouble() * 2.0 - 1.0;
        const auto s = gain * std::exp (-(i / sampleRate) / 0.015) * (noise - previous);
        previous = noise;
        addSample (out, start + i, 0.6 * s, s);
    }
}

// A rounded, slightly saturated bass note with a short pluck at its start.
void addBassNote (juce::AudioBuffer<float>& out, double sampleRate, int start, int length, double frequency,
                  double gain)
{
    const auto attack = 0.005 * sampleRate;
    const auto release = 0.02 * sampleRate;

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        const auto p = twoPi * frequency * t;
        const auto shape = std::tanh (1.5 * (std::sin (p) + 0.3 * std::sin (2.0 * p))) / std::tanh (1.5);
        const auto envelope =
            std::min ({1.0, i / attack, (length - i) / release}) * (0.75 + 0.25 * std::exp (-t / 0.1));
        const auto s = gain * envelope * shape;
        addSample (out, start + i, s, s);
    }
}

// Six harmonics of a sawtooth through the Chebyshev recurrence, so a long pad costs
// one sine and one cosine per sample and oscillator.
double sawLike (double phase)
{
    const auto c = 2.0 * std::cos (phase);
    double previous = 0.0, current = std::sin (phase), sum = current;

    for (int k = 2; k <= 6; ++k)
    {
        const auto next = c * current - previous;
        previous = current;
        current = next;
        sum += current / k;
    }

    return 0.5 * sum;
}

// Each chord note is two detuned oscillators, one leaning left and one right: the
// chords fill the stereo field the way a doubled part does.
void addChord (juce::AudioBuffer<float>& out, double sampleRate, int start, int length, const int (&notes)[3],
               double gain)
{
    const auto attack = 0.06 * sampleRate;
    const auto release = 0.25 * sampleRate;
    const auto detune = std::pow (2.0, 7.0 / 1200.0);

    for (int v = 0; v < 3; ++v)
    {
        const auto frequency = juce::MidiMessage::getMidiNoteInHertz (notes[v]);
        const auto offset = 0.7 * v;

        for (int i = 0; i < length; ++i)
        {
            const auto t = i / sampleRate;
            const auto a = sawLike (offset + twoPi * frequency * detune * t);
            const auto b = sawLike (2.0 * offset + twoPi * frequency / detune * t);
            const auto envelope = gain * std::min ({1.0, i / attack, (length - i) / release});
            addSample (out, start + i, envelope * (0.9 * a + 0.2 * b), envelope * (0.2 * a + 0.9 * b));
        }
    }
}

// Am, F, C, G: the chords' notes and the bass root under each.
constexpr int chordNotes[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
constexpr int bassRoots[4] = {33, 29, 36, 31};

// Sections of an eight-bar cycle: a quieter opening without drums, the full groove,
// a breakdown that builds with a snare roll, and the full groove again, louder.
struct BarPlan
{
    bool drums, roll;
    double chordGain, bassGain, hatGain;
};

BarPlan planFor (int bar)
{
    switch (bar % barsPerSection)
    {
    case 0:
        return {false, false, 0.1, 0.2, 0.15};
    case 6:
        return {false, true, 0.11, 0.35, 0.0};
    case 7:
        return {true, false, 0.11, 0.35, 0.25};
    default:
        return {true, false, 0.095, 0.35, 0.2};
    }
}

void addBar (juce::AudioBuffer<float>& out, double sampleRate, int bar, juce::Random& random)
{
    const auto plan = planFor (bar);
    const auto beat = beatSeconds * sampleRate;
    const auto barStart = bar * beatsPerBar * beat;
    const auto at = [&] (double beats) { return (int) std::lround (barStart + beats * beat); };
    const auto velocity = [&] { return 0.8 + 0.2 * random.nextDouble(); };
    const auto chord = bar % 4;

    addChord (out, sampleRate, at (0.0), at (4.0) - at (0.0), chordNotes[chord], plan.chordGain * velocity());

    if (plan.bassGain > 0.0)
    {
        const auto root = juce::MidiMessage::getMidiNoteInHertz (bassRoots[chord]);
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            const auto frequency = eighth % 4 == 2 ? 2.0 * root : root;
            addBassNote (out, sampleRate, at (0.5 * eighth), at (0.45) - at (0.0), frequency,
                         plan.bassGain * velocity());
        }
    }

    if (plan.hatGain > 0.0)
        for (int eighth = 0; eighth < 8; ++eighth)
            addHat (out, sampleRate, at (0.5 * eighth), plan.hatGain * (eighth % 2 == 0 ? 1.0 : 0.6) * velocity(),
                    random);

    if (plan.drums)
    {
        for (const auto kickBeat : {0.0, 1.75, 2.0})
            addKick (out, sampleRate, at (kickBeat), (kickBeat == 1.75 ? 0.3 : 0.42) * velocity(), random);
        for (const auto snareBeat : {1.0, 3.0})
            addSnare (out, sampleRate, at (snareBeat), 0.55 * velocity(), random);
    }

    if (plan.roll)
        for (int sixteenth = 0; sixteenth < 8; ++sixteenth)
            addSnare (out, sampleRate, at (2.0 + 0.25 * sixteenth), 0.1 + 0.05 * sixteenth, random);
}
} // namespace

juce::AudioBuffer<float> makeMusicLikeSignal (double sampleRate, double seconds)
{
    const auto numSamples = (int) std::lround (sampleRate * seconds);
    juce::AudioBuffer<float> out (2, numSamples);
    out.clear();

    // A fixed seed: every run, and every program that asks, gets the same material.
    juce::Random random (0x0d0e);
    const auto barSeconds = beatsPerBar * beatSeconds;
    for (int bar = 0; bar * barSeconds < seconds; ++bar)
        addBar (out, sampleRate, bar, random);

    // A faint noise floor, different in each channel, as any recording has.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            out.addSample (c, i, 0.002f * (random.nextFloat() * 2.0f - 1.0f));

    // A gentle saturation on the mix bus, as mastered material has: the loudest
    // transients lose a little of their height against the rest.
    if (const auto peak = out.getMagnitude (0, numSamples); peak > 0.0f)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                out.setSample (c, i, std::tanh (busDrive * out.getSample (c, i) / peak));

    if (const auto peak = out.getMagnitude (0, numSamples); peak > 0.0f)
        out.applyGain (peakLevel / peak);

    return out;
}
