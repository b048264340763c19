/*
 * Measures how much the pre-drive sweep's result depends on block size. driveRamp runs
 * EngineGlides on its own and records the per-sample drive it produces with 512- and 32-sample
 * blocks, and main reports how far those ramps differ. render runs a whole DovrelEngine over a
 * tone while the drive is swept once per block, and main compares the long- and short-block
 * renders with ZipperMeasure. It does this first plainly, then under each tweak, each oversampling
 * and linear-phase pair and two tone levels, printing to stdout.
 */
#include "engine/DovrelEngine.h"
#include "engine/EngineGlides.h"
#include "ZipperMeasure.h"

#include <cstdio>
#include <functional>

using namespace Dovrel;

namespace
{
constexpr double rate = 44100.0;
constexpr int longBlock = 512, shortBlock = 32;
// The sweep starts at 9 × 512 = 4608 and lasts 22016 samples, and the run is 35840 long; all are
// multiples of both block sizes, so neither run ends on a partial block.
constexpr int sweepStart = 9 * longBlock, sweepLength = 43 * longBlock, totalLength = 70 * longBlock;

float sweepValue (float from, float to, int position)
{
    // Before sweepStart the progress is 0 and after the sweep it is 1; at 4608 + 11008 the
    // progress is 0.5, giving 0.4 on the way to 0.8.
    const auto progress = std::clamp ((double) (position - sweepStart) / (double) sweepLength, 0.0, 1.0);
    return (float) (from + progress * (to - from));
}

juce::AudioBuffer<float> render (int oversample, bool lp, int blockSize, float peak,
                                 const std::function<void (ParameterSnapshot&)>& tweak, float to = 0.8f)
{
    ParameterSnapshot p;
    p.oversampleMode = oversample;
    p.linearPhase = lp;
    p.preDist = 1.0f;
    // The tweak runs after preDist is set, so it may override it, but before preDrive is forced to
    // zero, so every render starts from zero drive.
    tweak (p);
    p.preDrive = 0.0f;
    DovrelEngine engine;
    engine.setParameters (p);
    engine.prepare (rate, longBlock, 2);
    // Each render uses the same seed, so seeded noise cannot differ between the two block sizes.
    engine.setNoiseSeed (17);
    engine.setNonRealtime (true);
    auto buffer = ZipperMeasure::tone (2, totalLength, rate, peak);
    for (int position = 0; position < buffer.getNumSamples(); position += blockSize)
    {
        // The target is read only at each block's start, so the long run steps it every 512
        // samples and the short run every 32.
        p.preDrive = sweepValue (0.0f, to, position);
        engine.setParameters (p);
        const auto size = std::min (blockSize, buffer.getNumSamples() - position);
        // The block refers to the buffer's channels at this offset, so the engine processes the
        // tone in place.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, position, size);
        engine.process (block);
    }
    return buffer;
}

std::vector<float> driveRamp (int blockSize, float to)
{
    EngineGlides glides;
    glides.prepare (rate, rate * 8, longBlock, longBlock * 8);
    ParameterSnapshot p;
    p.preDist = 1.0f;
    glides.setTargets (p);
    // Jumping straight to the targets starts the glides settled at zero drive.
    glides.jumpToTargets();
    std::vector<float> out;
    for (int position = 0; position < totalLength; position += blockSize)
    {
        p.preDrive = sweepValue (0.0f, to, position);
        glides.setTargets (p);
        const auto ramps = glides.fill (blockSize);
        for (int n = 0; n < blockSize; ++n)
            out.push_back (ramps.stages[0].drive != nullptr ? ramps.stages[0].drive[n] : p.preDrive);
    }
    return out;
}
} // namespace

int main()
{
    // With 0.671875 the long-block sweep climbs by 0.671875 / 43 = 1/64 per block, an exact binary
    // step; 0.8 / 43 has no exact binary value.
    for (const auto to : {0.8f, 0.671875f})
    {
        const auto a = driveRamp (longBlock, to), b = driveRamp (shortBlock, to);
        double maxDiff = 0;
        // firstDiff stays -1 and maxDiff 0 when the two ramps match sample for sample.
        int differing = 0, firstDiff = -1;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
            {
                ++differing;
                if (firstDiff < 0)
                    firstDiff = (int) i;
                maxDiff = std::max (maxDiff, (double) std::abs (a[i] - b[i]));
            }
        std::printf ("drive ramps to %g: %d samples differ, max %.3g, first at %d\n", to, differing, maxDiff,
                     firstDiff);
    }
    for (const auto to : {0.8f, 0.671875f})
    {
        const auto x = render (0, false, longBlock, ZipperMeasure::minus10dBFS, [] (ParameterSnapshot&) {}, to);
        const auto y = render (0, false, shortBlock, ZipperMeasure::minus10dBFS, [] (ParameterSnapshot&) {}, to);
        std::printf ("sweep to %g, 1x IIR, -10 dBFS: zipper %7.1f dBFS\n", to, ZipperMeasure::zipperPeakDb (x, y, rate));
    }
    std::fflush (stdout);

    struct Tweak
    {
        const char* name;
        std::function<void (ParameterSnapshot&)> f;
    };
    // Each tweak changes one setting from the defaults, so the band or stage behind any block-size
    // difference can be isolated.
    const Tweak tweaks[] = {
        {"as is", [] (ParameterSnapshot&) {}},
        {"bands bypassed", [] (ParameterSnapshot& p) { p.bypass = {true, true, true}; }},
        {"one band", [] (ParameterSnapshot& p) { p.numBands = 1; }},
        {"depth 0", [] (ParameterSnapshot& p) { p.depth = 0.0f; }},
        {"low only", [] (ParameterSnapshot& p) { p.bypass = {false, true, true}; }},
        {"mid only", [] (ParameterSnapshot& p) { p.bypass = {true, false, true}; }},
        {"high only", [] (ParameterSnapshot& p) { p.bypass = {true, true, false}; }},
    };
    // Each pair is an oversampleMode and a linearPhase flag, giving three modes each with and
    // without linear phase.
    const int modes[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (const auto& t : tweaks)
        for (const auto& m : modes)
            for (const auto peak : {ZipperMeasure::minus12dBFS, ZipperMeasure::minus10dBFS})
            {
                const auto x = render (m[0], m[1] != 0, longBlock, peak, t.f);
                const auto y = render (m[0], m[1] != 0, shortBlock, peak, t.f);
                double peakDiff = 0;
                int at = -1;
                // Only channel 0 is compared; the strict comparison keeps the first sample where
                // the largest difference occurs, and at stays -1 if the renders match.
                for (int n = 0; n < x.getNumSamples(); ++n)
                    if (std::abs (x.getSample (0, n) - y.getSample (0, n)) > peakDiff)
                    {
                        peakDiff = std::abs (x.getSample (0, n) - y.getSample (0, n));
                        at = n;
                    }
                std::printf ("%-15s os %d lp %d tone %.1f: zipper %7.1f dBFS, raw diff %.3g at %d\n", t.name, m[0],
                             m[1], ZipperMeasure::decibels (peak), ZipperMeasure::zipperPeakDb (x, y, rate), peakDiff,
                             at);
                // Flushing after each line shows results as they come during a long run.
                std::fflush (stdout);
            }
}
