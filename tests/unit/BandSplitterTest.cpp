/*
 * Checks BandSplitter's outputs against analog Linkwitz-Riley prototypes evaluated at
 * bilinear-warped frequencies, and against the per-sample ReferenceSplitter bit for bit. The
 * helper split() feeds a signal through splitPair() in chunks and unpacks one channel's three
 * bands, and responseAt() takes an impulse response's DFT at a single frequency. The suites cover
 * flat all-pass sums, band counts, per-channel independence, stability at the cutoff limits,
 * linear-phase delay and symmetry, FIR length and latency, recomputation counters and convergence
 * after a cutoff move. They also check that audio-thread calls never allocate or lock.
 */
#include "dsp/BandSplitter.h"

#include "AllocationCounter.h"
#include "LockCounter.h"
#include "ReferenceSplitter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

using namespace Dovrel;

namespace BandSplitterTest
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;
constexpr double sqrt2 = 1.41421356237309504880;

// These are the codes passed as updateFilters' slope argument. ReferenceSplitter runs each filter
// twice when the mode is 1.
constexpr int slope12 = 0, slope24 = 1;

// The defaults are 200 Hz and 6400 Hz, 24 dB/oct, three bands, IIR.
struct Crossover
{
    float low = 200.0f, high = 6400.0f;
    int slope = slope24;
    int bands = 3;
    bool linear = false;
};

// updateFilters() is the path that designs filters in place, as opposed to followFilters() on the
// audio thread.
void apply (BandSplitter& splitter, const Crossover& c)
{
    splitter.updateFilters (c.low, c.high, c.slope, c.bands, c.linear);
}

struct Bands
{
    std::vector<float> low, mid, high;

    // This assumes the three vectors have the same length, which split() guarantees.
    std::vector<float> sum() const
    {
        std::vector<float> s (low.size());
        for (size_t n = 0; n < s.size(); ++n)
            s[n] = low[n] + mid[n] + high[n];
        return s;
    }
};

/** Splits the input on one channel with the engine's split of a channel pair, the
    channel as the left one of a pair that has no right one. */
Bands split (BandSplitter& splitter, const std::vector<float>& input, int channel = 0,
             const LaneKernels& kernels = LaneKernels::baseline())
{
    Bands out;
    // Input is split in chunks of 256 frames, with a shorter last chunk: 600 samples go as 256,
    // 256 and 88.
    std::array<BandFrame, 256> frames;
    for (size_t start = 0; start < input.size(); start += frames.size())
    {
        const auto count = std::min (frames.size(), input.size() - start);
        // A null right input makes channel the left of a pair that has no right channel.
        splitter.splitPair (kernels, channel, input.data() + start, nullptr, (int) count, frames.data());
        for (size_t n = 0; n < count; ++n)
        {
            // Lane (band, 0) is the pair's left channel, which here is the requested channel.
            out.low.push_back (frames[n].lanes[(size_t) BandFrame::laneOf (0, 0)]);
            out.mid.push_back (frames[n].lanes[(size_t) BandFrame::laneOf (1, 0)]);
            out.high.push_back (frames[n].lanes[(size_t) BandFrame::laneOf (2, 0)]);
        }
    }
    return out;
}

std::vector<float> impulse (int length)
{
    // length must be at least 1, since v[0] is written.
    std::vector<float> v ((size_t) length, 0.0f);
    v[0] = 1.0f;
    return v;
}

std::vector<float> noise (int length, unsigned seed)
{
    // A fixed seed gives identical input on every run, which the bit-exact comparisons rely on.
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v ((size_t) length);
    for (auto& s : v)
        s = dist (rng);
    return v;
}

/** Frequency response of an impulse response, by a direct DFT at one frequency. */
Complex responseAt (const std::vector<float>& h, double frequency, double sampleRate)
{
    // step is e^(-jω), so phasor holds e^(-jωn) at sample n.
    const auto step = std::polar (1.0, -2.0 * pi * frequency / sampleRate);
    Complex phasor (1.0, 0.0), sum (0.0, 0.0);

    for (size_t n = 0; n < h.size(); ++n)
    {
        sum += (double) h[n] * phasor;
        phasor *= step;

        // Every 1024 samples the phasor is renormalised to magnitude 1, so rounding in the
        // repeated products cannot make the magnitude drift.
        if ((n & 1023) == 1023)
            phasor /= std::abs (phasor);
    }

    return sum;
}

double toDb (double magnitude)
{
    // The 1e-12 floor turns a zero magnitude into -240 dB instead of -infinity.
    return 20.0 * std::log10 (std::max (magnitude, 1.0e-12));
}

//==============================================================================
// Analog Linkwitz-Riley prototypes. A bilinear-transformed filter matches its
// prototype exactly at the warped frequency, so these are exact references for
// the digital crossovers (up to float rounding).
Complex warped (double f, double cutoff, double fs)
{
    // At f equal to the cutoff this gives s = j exactly, which is where the digital filter meets
    // its prototype.
    return {0.0, std::tan (pi * f / fs) / std::tan (pi * cutoff / fs)};
}

Complex lowpass (int slope, Complex s)
{
    const auto butterworth = s * s + sqrt2 * s + 1.0;
    // At s = j, the 24 dB form is 1/(j√2)² = -0.5 and the 12 dB form is 1/(2j); both have
    // magnitude 0.5, that is -6 dB at the crossover.
    return slope == slope24 ? 1.0 / (butterworth * butterworth) : 1.0 / ((1.0 + s) * (1.0 + s));
}

Complex highpass (int slope, Complex s)
{
    const auto butterworth = s * s + sqrt2 * s + 1.0;
    return slope == slope24 ? (s * s * s * s) / (butterworth * butterworth) : (s * s) / ((1.0 + s) * (1.0 + s));
}

Complex allpass (int slope, Complex s)
{
    // The all-pass is what the low crossover's low-pass and high-pass sum to. The high band is
    // passed through it so that its phase matches that of low plus mid.
    return slope == slope24 ? (s * s - sqrt2 * s + 1.0) / (s * s + sqrt2 * s + 1.0) : (1.0 - s) / (1.0 + s);
}

/** What low, mid and high should be at frequency f. The 12 dB/oct high-passes are
    inverted, which is what makes their bands sum to an all-pass. */
std::array<Complex, 3> expectedBands (const Crossover& c, double f, double fs)
{
    const auto sL = warped (f, c.low, fs), sH = warped (f, c.high, fs);
    const auto sign = c.slope == slope24 ? 1.0 : -1.0;

    // With three bands, the high crossover splits first: low = LP(low)·LP(high), mid =
    // HP(low)·LP(high) and high = AP(low)·HP(high), the same order ReferenceSplitter uses.
    if (c.bands == 3)
        return {lowpass (c.slope, sL) * lowpass (c.slope, sH), sign * highpass (c.slope, sL) * lowpass (c.slope, sH),
                allpass (c.slope, sL) * sign * highpass (c.slope, sH)};

    // With two bands the high band is expected to be exactly 0.
    return {lowpass (c.slope, sL), sign * highpass (c.slope, sL), 0.0};
}

const char* slopeName (int slope)
{
    return slope == slope24 ? "24dB" : "12dB";
}

//==============================================================================
struct SumCase
{
    float sampleRate;
    int slope;
    float low, high;
};

class BandSplitterAllpassSum : public ::testing::TestWithParam<SumCase>
{
};

TEST_P (BandSplitterAllpassSum, ThreeIirBandsSumToFlatMagnitude)
{
    const auto& p = GetParam();

    BandSplitter splitter;
    // reset() takes the processing rate, then the host rate, then the channel count; this test
    // runs both rates equal.
    splitter.reset (p.sampleRate, p.sampleRate, 1);
    apply (splitter, {p.low, p.high, p.slope, 3, false});

    const auto sum = split (splitter, impulse (1 << 14)).sum();

    // The sweep runs in steps of 1/24 octave from 20 Hz to 20 kHz, and the sum must be within 0.01
    // dB of flat.
    for (double f = 20.0; f <= 20000.0; f *= std::pow (2.0, 1.0 / 24.0))
        ASSERT_NEAR (toDb (std::abs (responseAt (sum, f, p.sampleRate))), 0.0, 0.01) << f << " Hz";
}

std::vector<SumCase> sumCases()
{
    std::vector<SumCase> cases;
    // 3 rates × 2 slopes × 3 cutoff pairs give 18 cases.
    for (auto rate : {44100.0f, 48000.0f, 96000.0f})
        for (auto slope : {slope12, slope24})
            for (auto pair : {std::array<float, 2>{300.0f, 3000.0f}, std::array<float, 2>{1000.0f, 5000.0f},
                              std::array<float, 2>{2000.0f, 6000.0f}})
                cases.push_back ({rate, slope, pair[0], pair[1]});
    return cases;
}

INSTANTIATE_TEST_SUITE_P (BandSplitter, BandSplitterAllpassSum, ::testing::ValuesIn (sumCases()),
                          [] (const auto& testInfo)
                          {
                              const auto& p = testInfo.param;
                              // Test names read like "44100Hz_24dB_300_3000".
                              return std::to_string ((int) p.sampleRate) + "Hz_" + slopeName (p.slope) + "_" +
                                     std::to_string ((int) p.low) + "_" + std::to_string ((int) p.high);
                          });

//==============================================================================
struct PrototypeCase
{
    float sampleRate;
    int slope;
    int bands;
};

class BandSplitterIirBands : public ::testing::TestWithParam<PrototypeCase>
{
};

// Checks slope, crossover frequency, phase and the sign of every band, an octave
// or two either side of both crossovers.
TEST_P (BandSplitterIirBands, MatchLinkwitzRileyPrototypes)
{
    const auto& p = GetParam();
    // The test frequencies are octaves of 200 Hz, so both the 200 Hz and the 6400 Hz crossovers
    // are measured exactly.
    const Crossover crossover{200.0f, 6400.0f, p.slope, p.bands, false};

    BandSplitter splitter;
    splitter.reset (p.sampleRate, p.sampleRate, 1);
    apply (splitter, crossover);

    const auto bands = split (splitter, impulse (1 << 14));
    const std::array<const std::vector<float>*, 3> measured{&bands.low, &bands.mid, &bands.high};
    const char* names[] = {"low", "mid", "high"};

    for (double f : {50.0, 100.0, 200.0, 400.0, 800.0, 1600.0, 3200.0, 6400.0, 12800.0})
    {
        const auto expected = expectedBands (crossover, f, p.sampleRate);

        for (size_t b = 0; b < 3; ++b)
        {
            const auto actual = responseAt (*measured[b], f, p.sampleRate);
            const auto expectedDb = toDb (std::abs (expected[b]));

            // Float coefficients limit how exact a low crossover at a high rate can
            // be deep in its stopband, so that region gets more room.
            EXPECT_LT (std::abs (actual - expected[b]), 2.0e-3) << names[b] << " at " << f << " Hz";

            // The complex error is bounded everywhere, but the dB check only applies above -60 dB,
            // with 0.05 dB of room above -20 dB and 1 dB below.
            if (expectedDb > -60.0)
            {
                EXPECT_NEAR (toDb (std::abs (actual)), expectedDb, expectedDb > -20.0 ? 0.05 : 1.0)
                    << names[b] << " at " << f << " Hz";
            }
        }
    }
}

std::vector<PrototypeCase> prototypeCases()
{
    std::vector<PrototypeCase> cases;
    // 3 rates × 2 slopes × 2 band counts give 12 cases.
    for (auto rate : {44100.0f, 48000.0f, 96000.0f})
        for (auto slope : {slope12, slope24})
            for (auto bands : {3, 2})
                cases.push_back ({rate, slope, bands});
    return cases;
}

INSTANTIATE_TEST_SUITE_P (BandSplitter, BandSplitterIirBands, ::testing::ValuesIn (prototypeCases()),
                          [] (const auto& testInfo)
                          {
                              const auto& p = testInfo.param;
                              return std::to_string ((int) p.sampleRate) + "Hz_" + slopeName (p.slope) + "_" +
                                     std::to_string (p.bands) + "bands";
                          });

//==============================================================================
struct ModeCase
{
    int slope;
    bool linear;
};

std::string modeName (const ::testing::TestParamInfo<ModeCase>& testInfo)
{
    return std::string (slopeName (testInfo.param.slope)) + (testInfo.param.linear ? "_linearPhase" : "_iir");
}

const auto allModes = ::testing::Values (ModeCase{slope24, false}, ModeCase{slope12, false}, ModeCase{slope24, true},
                                         ModeCase{slope12, true});

class BandSplitterBandCount : public ::testing::TestWithParam<ModeCase>
{
};

// With two bands, a high cutoff of 1000 Hz and one of 15000 Hz must give the same samples bit for
// bit, with an all-zero high band.
TEST_P (BandSplitterBandCount, TwoBandsIgnoreTheHighCrossover)
{
    const auto& p = GetParam();
    const auto input = noise (6000, 11);

    BandSplitter a, b;
    a.reset (44100.0f, 44100.0f, 1);
    b.reset (44100.0f, 44100.0f, 1);
    apply (a, {300.0f, 1000.0f, p.slope, 2, p.linear});
    apply (b, {300.0f, 15000.0f, p.slope, 2, p.linear});

    const auto outA = split (a, input), outB = split (b, input);

    for (size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_EQ (outA.low[n], outB.low[n]) << n;
        ASSERT_EQ (outA.mid[n], outB.mid[n]) << n;
        ASSERT_EQ (outA.high[n], 0.0f) << n;
    }
}

TEST_P (BandSplitterBandCount, OneBandPassesTheInputUntouched)
{
    const auto& p = GetParam();
    const auto input = noise (3000, 12);

    BandSplitter splitter;
    splitter.reset (44100.0f, 44100.0f, 2);
    apply (splitter, {300.0f, 3000.0f, p.slope, 1, p.linear});

    // Channel 1, so that per-channel state is exercised too. Not delayed even in
    // linear-phase mode.
    const auto out = split (splitter, input, 1);

    for (size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_EQ (out.low[n], input[n]) << n;
        ASSERT_EQ (out.mid[n], 0.0f) << n;
        ASSERT_EQ (out.high[n], 0.0f) << n;
    }
}

// Each channel must keep its own filter, convolver and delay-line state.
TEST_P (BandSplitterBandCount, ChannelsDoNotShareState)
{
    const auto& p = GetParam();
    const Crossover crossover{300.0f, 3000.0f, p.slope, 3, p.linear};
    const auto left = noise (3000, 16), right = noise (3000, 17);

    // The stereo splitter's right lanes must equal a mono splitter fed the same right-channel
    // noise, while the left channel carries different noise.
    BandSplitter stereo, mono;
    stereo.reset (44100.0f, 44100.0f, 2);
    mono.reset (44100.0f, 44100.0f, 1);
    apply (stereo, crossover);
    apply (mono, crossover);

    const auto alone = split (mono, right);

    // splitPair() always gets 100 frames here, which works because 3000 is a multiple of 100.
    std::array<BandFrame, 100> frames;
    for (size_t start = 0; start < left.size(); start += frames.size())
    {
        stereo.splitPair (LaneKernels::baseline(), 0, left.data() + start, right.data() + start, (int) frames.size(),
                          frames.data());
        for (size_t n = 0; n < frames.size(); ++n)
        {
            const auto& b = frames[n].lanes;
            ASSERT_EQ (b[(size_t) BandFrame::laneOf (0, 1)], alone.low[start + n]) << start + n;
            ASSERT_EQ (b[(size_t) BandFrame::laneOf (1, 1)], alone.mid[start + n]) << start + n;
            ASSERT_EQ (b[(size_t) BandFrame::laneOf (2, 1)], alone.high[start + n]) << start + n;
        }
    }
}

// Cutoffs anywhere in the range the caller allows must keep every filter stable:
// both at the top, where the all-pass design needs its cap, and 20 Hz at 8x
// oversampling, where the poles sit closest to z = 1. One second of noise lets a
// pole just outside the unit circle grow far past the bound.
TEST_P (BandSplitterBandCount, StaysStableAtTheEdgesOfTheCutoffRange)
{
    const auto& p = GetParam();

    for (auto rate : {44100.0f, 352800.0f, 384000.0f})
    {
        // rate/2.01 sits just below Nyquist: about 21940 Hz at 44.1 kHz.
        const auto top = rate / 2.01f;
        const auto input = noise ((int) rate, 18);

        // The combinations include crossed cutoffs, with the low one above the high one.
        for (auto cutoffs : {std::array<float, 2>{20.0f, 20.0f}, std::array<float, 2>{top, top},
                             std::array<float, 2>{20.0f, top}, std::array<float, 2>{top, 20.0f}})
        {
            BandSplitter splitter;
            splitter.reset (rate, rate, 1);
            apply (splitter, {cutoffs[0], cutoffs[1], p.slope, 3, p.linear});

            const auto out = split (splitter, input);

            for (size_t n = 0; n < input.size(); ++n)
                for (auto v : {out.low[n], out.mid[n], out.high[n]})
                    ASSERT_LT (std::abs (v), 10.0f)
                        << rate << " Hz: " << cutoffs[0] << " / " << cutoffs[1] << " Hz, sample " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BandSplitter, BandSplitterBandCount, allModes, modeName);

//==============================================================================
struct LinearSumCase
{
    float sampleRate;
    int bands;
};

class BandSplitterLinearPhaseSum : public ::testing::TestWithParam<LinearSumCase>
{
};

TEST_P (BandSplitterLinearPhaseSum, BandsSumToTheInputDelayedByOneAndAHalfFirLengths)
{
    const auto& p = GetParam();

    BandSplitter splitter;
    splitter.reset (p.sampleRate, p.sampleRate, 2);

    // At 44.1 kHz the FIR length is 1024 and the delay is 1536, the same as getLatencySamples() in
    // the length table.
    const auto delay = splitter.getFirLength() + splitter.getFirLength() / 2;
    // FIR lengths are powers of two of at least 1024, so five of them are a whole number of
    // 256-sample blocks, as the block copy below needs.
    const auto input = noise (5 * splitter.getFirLength(), 13);
    const auto blockLength = 256;

    std::vector<float> sum;

    // Cutoffs move every block, so FIR reloads happen while signal is running.
    for (size_t start = 0; start < input.size(); start += blockLength)
    {
        // Over the run the low cutoff rises from 100 Hz towards 1000 Hz and the high one falls
        // from 8000 Hz towards 4000 Hz.
        const auto position = (float) start / (float) input.size();
        apply (splitter, {100.0f + 900.0f * position, 8000.0f - 4000.0f * position, slope24, p.bands, true});

        const std::vector<float> block (input.begin() + (long) start, input.begin() + (long) start + blockLength);
        const auto bands = split (splitter, block, 1);

        for (size_t n = 0; n < block.size(); ++n)
        {
            if (p.bands == 2)
            {
                ASSERT_EQ (bands.high[n], 0.0f);
            }

            sum.push_back (bands.low[n] + bands.mid[n] + bands.high[n]);
        }
    }

    for (size_t n = 0; n < sum.size(); ++n)
    {
        // The first delay samples of the sum must be 0, within the 1e-5 tolerance.
        const auto expected = n >= (size_t) delay ? input[n - (size_t) delay] : 0.0f;
        ASSERT_NEAR (sum[n], expected, 1.0e-5f) << n;
    }
}

INSTANTIATE_TEST_SUITE_P (BandSplitter, BandSplitterLinearPhaseSum,
                          ::testing::Values (LinearSumCase{44100.0f, 3}, LinearSumCase{48000.0f, 3},
                                             LinearSumCase{96000.0f, 3}, LinearSumCase{44100.0f, 2}),
                          [] (const auto& testInfo) {
                              return std::to_string ((int) testInfo.param.sampleRate) + "Hz_" +
                                     std::to_string (testInfo.param.bands) + "bands";
                          });

//==============================================================================
struct LinearFilterCase
{
    float sampleRate;
    int slope;
};

class BandSplitterLinearPhaseFilters : public ::testing::TestWithParam<LinearFilterCase>
{
};

TEST_P (BandSplitterLinearPhaseFilters, AreSymmetricWithTheIirMagnitude)
{
    const auto& p = GetParam();
    const Crossover crossover{1000.0f, 5000.0f, p.slope, 3, true};

    BandSplitter splitter;
    splitter.reset (p.sampleRate, p.sampleRate, 1);
    apply (splitter, crossover);

    const auto firLength = splitter.getFirLength();
    // The response centre is at 1.5 FIR lengths, so an impulse of three FIR lengths holds the
    // whole response.
    const auto bands = split (splitter, impulse (3 * firLength));
    const auto centre = firLength + firLength / 2;

    for (const auto* h : {&bands.low, &bands.high})
    {
        float peak = 0.0f;
        for (auto s : *h)
            peak = std::max (peak, std::abs (s));

        // Samples at equal distances either side of the centre must match to within 1e-6 of the
        // peak, which is linear phase.
        for (int m = 1; m < firLength / 2; ++m)
            ASSERT_NEAR ((*h)[(size_t) (centre + m)], (*h)[(size_t) (centre - m)], 1.0e-6f * peak) << m;

        // Nothing before the convolver's block latency.
        for (int n = 0; n < firLength; ++n)
            ASSERT_EQ ((*h)[(size_t) n], 0.0f) << n;
    }

    // The magnitude of the linear-phase filters must be within 0.1 dB of the IIR prototypes'
    // magnitude; their phase is not compared.
    for (double f : {250.0, 500.0, 1000.0, 2000.0, 4000.0})
        EXPECT_NEAR (toDb (std::abs (responseAt (bands.low, f, p.sampleRate))),
                     toDb (std::abs (lowpass (p.slope, warped (f, crossover.low, p.sampleRate)))), 0.1)
            << "low at " << f << " Hz";

    for (double f : {1250.0, 2500.0, 5000.0, 10000.0})
        EXPECT_NEAR (toDb (std::abs (responseAt (bands.high, f, p.sampleRate))),
                     toDb (std::abs (highpass (p.slope, warped (f, crossover.high, p.sampleRate)))), 0.1)
            << "high at " << f << " Hz";
}

INSTANTIATE_TEST_SUITE_P (BandSplitter, BandSplitterLinearPhaseFilters,
                          ::testing::Values (LinearFilterCase{44100.0f, slope24}, LinearFilterCase{44100.0f, slope12},
                                             LinearFilterCase{96000.0f, slope24}, LinearFilterCase{96000.0f, slope12}),
                          [] (const auto& testInfo) {
                              return std::to_string ((int) testInfo.param.sampleRate) + "Hz_" +
                                     slopeName (testInfo.param.slope);
                          });

//==============================================================================
struct LengthCase
{
    float hostRate, processingRate;
    int firLength, latencySamples;
};

TEST (BandSplitter, FirLengthFollowsTheProcessingRateAndLatencyTheHostRate)
{
    // The FIR length follows the processing rate. The latency is 1.5 times the FIR length the host
    // rate alone would get: at a 44.1 kHz host that is 1536, whatever the processing rate.
    const LengthCase cases[] = {
        {44100.0f, 44100.0f, 1024, 1536},
        {48000.0f, 48000.0f, 2048, 3072},
        {88200.0f, 88200.0f, 2048, 3072},
        {96000.0f, 96000.0f, 4096, 6144},
        {384000.0f, 384000.0f, 16384, 24576}, // the processing rate alone decides
                                              // firLength,
        {44100.0f, 88200.0f, 2048, 1536},     // and the host rate alone the latency
        {44100.0f, 352800.0f, 8192, 1536},
        {48000.0f, 384000.0f, 16384, 3072},
    };

    for (const auto& c : cases)
    {
        BandSplitter splitter;
        splitter.reset (c.processingRate, c.hostRate, 1);
        EXPECT_EQ (splitter.getFirLength(), c.firLength) << c.hostRate << " / " << c.processingRate;
        EXPECT_EQ (splitter.getLatencySamples(), c.latencySamples) << c.hostRate << " / " << c.processingRate;
    }
}

//==============================================================================
struct UpdateCase
{
    const char* name;
    Crossover before, after;
    bool resetBetween;
    int coefficientSets, firDesigns;
};

class BandSplitterRecomputation : public ::testing::TestWithParam<UpdateCase>
{
};

TEST_P (BandSplitterRecomputation, RecomputesOnlyWhatChanged)
{
    const auto& p = GetParam();

    BandSplitter splitter;
    splitter.reset (48000.0f, 48000.0f, 2);
    apply (splitter, p.before);

    // After a reset even identical settings are redesigned, as the resetIir and resetLinear
    // expectations show.
    if (p.resetBetween)
        splitter.reset (48000.0f, 48000.0f, 2);

    // The counters are cumulative, so the test compares differences.
    const auto coefficientsBefore = splitter.getCoefficientComputations();
    const auto firsBefore = splitter.getFirComputations();

    apply (splitter, p.after);
    EXPECT_EQ (splitter.getCoefficientComputations() - coefficientsBefore, p.coefficientSets);
    EXPECT_EQ (splitter.getFirComputations() - firsBefore, p.firDesigns);

    // A further block with the same values recomputes nothing.
    apply (splitter, p.after);
    EXPECT_EQ (splitter.getCoefficientComputations() - coefficientsBefore, p.coefficientSets);
    EXPECT_EQ (splitter.getFirComputations() - firsBefore, p.firDesigns);
}

const Crossover iir{200.0f, 4000.0f, slope24, 3, false};
const Crossover linear{200.0f, 4000.0f, slope24, 3, true};

// Moving a single IIR cutoff costs one coefficient set. In linear phase it also costs one FIR
// design. A slope, band-count or mode change costs two coefficient sets, and switching linear
// phase off designs no FIR.
INSTANTIATE_TEST_SUITE_P (
    BandSplitter, BandSplitterRecomputation,
    ::testing::Values (
        UpdateCase{"nothingChangedIir", iir, iir, false, 0, 0},
        UpdateCase{"nothingChangedLinear", linear, linear, false, 0, 0},
        UpdateCase{"lowCutoffIir", iir, Crossover{300.0f, 4000.0f, slope24, 3, false}, false, 1, 0},
        UpdateCase{"highCutoffIir", iir, Crossover{200.0f, 5000.0f, slope24, 3, false}, false, 1, 0},
        UpdateCase{"lowCutoffLinear", linear, Crossover{300.0f, 4000.0f, slope24, 3, true}, false, 1, 1},
        UpdateCase{"highCutoffLinear", linear, Crossover{200.0f, 5000.0f, slope24, 3, true}, false, 1, 1},
        UpdateCase{"slopeIir", iir, Crossover{200.0f, 4000.0f, slope12, 3, false}, false, 2, 0},
        UpdateCase{"slopeLinear", linear, Crossover{200.0f, 4000.0f, slope12, 3, true}, false, 2, 2},
        UpdateCase{"bandCount", iir, Crossover{200.0f, 4000.0f, slope24, 2, false}, false, 2, 0},
        UpdateCase{"linearPhaseOn", iir, linear, false, 2, 2}, UpdateCase{"linearPhaseOff", linear, iir, false, 2, 0},
        UpdateCase{"resetIir", iir, iir, true, 2, 0}, UpdateCase{"resetLinear", linear, linear, true, 2, 2}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
struct ChangeCase
{
    const char* name;
    Crossover before, after;
};

class BandSplitterCutoffChange : public ::testing::TestWithParam<ChangeCase>
{
};

// Once old signal has died away, a splitter whose cutoff was moved must behave
// exactly like one set to the new cutoff from the start: every filter that the
// cutoff feeds has to have been updated.
TEST_P (BandSplitterCutoffChange, MatchesASplitterSetThereFromTheStart)
{
    const auto& p = GetParam();

    BandSplitter moved, fresh;
    moved.reset (44100.0f, 44100.0f, 1);
    fresh.reset (44100.0f, 44100.0f, 1);

    // All the runs below are whole multiples of the FIR length, so both splitters' convolvers
    // start the impulse at the same block phase.
    const auto block = moved.getFirLength(); // keeps the convolvers' block phase aligned
    apply (moved, p.before);
    split (moved, noise (4 * block, 14));
    apply (moved, p.after);
    // Forty FIR lengths of silence let the noise from before the change die away before the
    // comparison.
    split (moved, std::vector<float> ((size_t) (40 * block), 0.0f));

    apply (fresh, p.after);

    // From here both splitters must give identical impulse responses, bit for bit.
    const auto a = split (moved, impulse (4 * block)), b = split (fresh, impulse (4 * block));

    for (size_t n = 0; n < a.low.size(); ++n)
    {
        ASSERT_EQ (a.low[n], b.low[n]) << n;
        ASSERT_EQ (a.mid[n], b.mid[n]) << n;
        ASSERT_EQ (a.high[n], b.high[n]) << n;
    }
}

INSTANTIATE_TEST_SUITE_P (
    BandSplitter, BandSplitterCutoffChange,
    ::testing::Values (
        ChangeCase{"low24", {200.0f, 4000.0f, slope24, 3, false}, {500.0f, 4000.0f, slope24, 3, false}},
        ChangeCase{"high24", {200.0f, 4000.0f, slope24, 3, false}, {200.0f, 2000.0f, slope24, 3, false}},
        ChangeCase{"low12", {200.0f, 4000.0f, slope12, 3, false}, {500.0f, 4000.0f, slope12, 3, false}},
        ChangeCase{"high12", {200.0f, 4000.0f, slope12, 3, false}, {200.0f, 2000.0f, slope12, 3, false}},
        ChangeCase{"lowLinear", {200.0f, 4000.0f, slope24, 3, true}, {500.0f, 4000.0f, slope24, 3, true}},
        ChangeCase{"highLinear", {200.0f, 4000.0f, slope24, 3, true}, {200.0f, 2000.0f, slope24, 3, true}},
        ChangeCase{"slopeLinear", {200.0f, 4000.0f, slope24, 3, true}, {200.0f, 4000.0f, slope12, 3, true}}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// After reset, nothing on the audio thread may touch the heap, lock, wait or wake
// another thread: not splitting in any mode, not moving a cutoff, not switching
// modes. There the splitter follows the settings and leaves new FIRs to the design
// service (followFilters).
TEST (BandSplitter, AudioThreadCallsDoNotAllocate)
{
    BandSplitter splitter;
    // This runs at a processing rate of 96 kHz against a host rate of 48 kHz, with two channels.
    splitter.reset (96000.0f, 48000.0f, 2);
    const auto input = noise (1024, 15);
    std::vector<BandFrame> frames (input.size());
    float sink = 0.0f;

    // Counting starts only after reset(), which sizes every buffer.
    ScopedAllocationCounter allocations;
    const ScopedLockCounter synchronisation;

    // The loops run 36 blocks. The cutoffs move every block, ending at 1900 Hz and 5400 Hz.
    int step = 0;
    for (bool linearPhase : {false, true})
        for (int slope : {slope24, slope12})
            for (int bands : {3, 2, 1})
                for (int blockIndex = 0; blockIndex < 3; ++blockIndex)
                {
                    ++step;
                    splitter.followFilters (100.0f + 50.0f * (float) step, 9000.0f - 100.0f * (float) step, slope,
                                            bands, linearPhase);

                    splitter.splitPair (LaneKernels::best(), 0, input.data(), input.data(), (int) input.size(),
                                        frames.data());
                    for (const auto& frame : frames)
                        for (auto lane : frame.lanes)
                            sink += lane;
                }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (synchronisation.count(), 0u);
    EXPECT_TRUE (std::isfinite (sink));
}

// Designing the FIRs in place (when the engine is prepared, and offline) touches
// the heap no more than splitting does: every buffer is sized by reset.
TEST (BandSplitter, DesigningInPlaceDoesNotAllocate)
{
    BandSplitter splitter;
    splitter.reset (96000.0f, 48000.0f, 2);
    const auto input = noise (1024, 15);
    std::vector<BandFrame> frames (input.size());

    ScopedAllocationCounter allocations;
    int step = 0;
    for (int slope : {slope24, slope12})
        for (int bands : {3, 2, 1})
        {
            ++step;
            splitter.updateFilters (100.0f + 50.0f * (float) step, 9000.0f - 100.0f * (float) step, slope, bands, true);
            splitter.splitPair (LaneKernels::best(), 0, input.data(), input.data(), (int) input.size(), frames.data());
        }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_GT (splitter.getFirComputations(), 0);
}

TEST (BandSplitterTest, ConstructionAllocatesNothing)
{
    // The engine builds its splitters long before it knows the rate and channels.
    ScopedAllocationCounter counter;
    {
        BandSplitter splitter;
        // clearState() is called before any reset(), so it must cope with unsized state without
        // allocating.
        splitter.clearState();
    }
    EXPECT_EQ (counter.count(), 0u);
}

// The engine's split of a channel pair against the per-sample reference model, in
// every mode, with both instruction sets' loops: the same samples, bit for bit.
class BandSplitterPairs : public ::testing::TestWithParam<std::tuple<Crossover, bool>>
{
};

TEST_P (BandSplitterPairs, MatchTheReferenceSampleBySample)
{
    const auto [crossover, avx2] = GetParam();
    const auto kernels = avx2 ? LaneKernels::avx2() : LaneKernels::baseline();
    // A null split kernel means AVX2 loops are not available.
    if (kernels.split == nullptr)
        GTEST_SKIP() << "this machine or build has no AVX2 loops";

    // Both splitters are set up the same way, but each keeps its own filter state; the reference
    // splitter is only ever driven through ReferenceSplitter.
    BandSplitter lanes, reference;
    for (auto* splitter : {&lanes, &reference})
    {
        splitter->reset (48000.0f, 48000.0f, 2);
        apply (*splitter, crossover);
    }

    const auto left = noise (3000, 21), right = noise (3000, 22);
    // 3000 samples are 10 whole blocks of 300 frames.
    std::array<BandFrame, 300> frames;
    for (size_t start = 0; start < left.size(); start += frames.size())
    {
        lanes.splitPair (kernels, 0, left.data() + start, right.data() + start, (int) frames.size(), frames.data());
        for (size_t n = 0; n < frames.size(); ++n)
            for (int c = 0; c < 2; ++c)
            {
                float b[3];
                // The reference takes channel 0 and then channel 1 of each sample, and each
                // channel only touches its own state.
                ReferenceSplitter::splitSample (reference, c, (c == 0 ? left : right)[start + n], b);
                for (int band = 0; band < 3; ++band)
                    ASSERT_EQ (frames[n].lanes[(size_t) BandFrame::laneOf (band, c)], b[band])
                        << "sample " << start + n << ", channel " << c << ", band " << band;
            }
    }
}

// 8 crossovers × 2 instruction sets give 16 cases.
INSTANTIATE_TEST_SUITE_P (EveryMode, BandSplitterPairs,
                          ::testing::Combine (::testing::Values (Crossover{300.0f, 3000.0f, slope24, 3, false},
                                                                 Crossover{300.0f, 3000.0f, slope24, 2, false},
                                                                 Crossover{300.0f, 3000.0f, slope12, 3, false},
                                                                 Crossover{300.0f, 3000.0f, slope12, 2, false},
                                                                 Crossover{300.0f, 3000.0f, slope24, 1, false},
                                                                 Crossover{300.0f, 3000.0f, slope24, 3, true},
                                                                 Crossover{300.0f, 3000.0f, slope12, 2, true},
                                                                 Crossover{300.0f, 3000.0f, slope24, 1, true}),
                                              ::testing::Bool()));
} // namespace BandSplitterTest
