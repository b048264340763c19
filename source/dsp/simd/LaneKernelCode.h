#pragma once

// The bodies of the LaneKernels loops, as templates over the SIMD types, so that each
// instruction set's compilation unit makes its own instantiation (distinct symbols:
// nothing compiled for AVX2 can stand in for the baseline code).

#include "DSP/EnvelopeDetector.h"
#include "dsp/DynamicsProcessor.h"
#include "dsp/simd/FastMath.h"
#include "dsp/simd/LaneJobs.h"
#include "dsp/simd/LaneTypes.h"

#include <algorithm>
#include <limits>

namespace Dovrel
{
namespace LaneKernelCode
{
    /** The step of one biquad section on lanes: the scalar BandSplitter::processBiquad,
        term for term, so that every path gives the same samples. */
    template <typename B> struct SectionStep
    {
        B b0, b1, b2, a1, a2;
        B x1, x2, y1, y2;

        B operator() (B x) noexcept
        {
            // The scalar filter flushes its output below float's smallest normal. Here
            // no flush is needed: the engine runs with denormals flushed to zero, and a
            // value that small becomes 0 as a float sample on either path.
            const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    /** One biquad section of a channel pair, the channels as lanes, with its state read
        from and written back to the channels' own. */
    template <typename D> struct PairSection : SectionStep<D>
    {
        LaneSplitJob::State* left;
        LaneSplitJob::State* right;

        PairSection (const LaneSplitJob::Coefficients& c, const std::array<LaneSplitJob::State*, 2>& s) noexcept
            : SectionStep<D>{c[0], c[1], c[2], c[3], c[4], lanes (s, 0), lanes (s, 1), lanes (s, 2), lanes (s, 3)},
              left (s[0]),
              right (s[1])
        {
        }

        ~PairSection()
        {
            alignas (16) std::array<std::array<double, 2>, 4> out;
            this->x1.store_aligned (out[0].data());
            this->x2.store_aligned (out[1].data());
            this->y1.store_aligned (out[2].data());
            this->y2.store_aligned (out[3].data());
            *left = {out[0][0], out[1][0], out[2][0], out[3][0]};
            *right = {out[0][1], out[1][1], out[2][1], out[3][1]};
        }

        static D lanes (const std::array<LaneSplitJob::State*, 2>& s, size_t i) noexcept
        {
            alignas (16) const std::array<double, 2> values{(*s[0])[i], (*s[1])[i]};
            return D::load_aligned (values.data());
        }

        PairSection (const PairSection&) = delete;
        PairSection& operator= (const PairSection&) = delete;
    };

    template <typename D> inline void storeBands (const D& low, const D& mid, const D* high, BandFrame& frame) noexcept
    {
        alignas (16) std::array<double, 6> values{};
        low.store_aligned (values.data());
        mid.store_aligned (values.data() + 2);
        if (high != nullptr)
            high->store_aligned (values.data() + 4);
        for (size_t i = 0; i < 6; ++i)
            frame.lanes[i] = (float) values[i];
        frame.lanes[6] = frame.lanes[7] = 0.0f;
    }

    template <typename D, bool twoSections, bool threeBands>
    void splitWith (const LaneSplitJob& job, const float* left, const float* right, int numSamples,
                    BandFrame* frames) noexcept
    {
        const auto& c = job.coefficients;
        const auto& s = job.states;
        PairSection<D> lowLp1 (*c[0], s[0]), lowLp2 (*c[0], s[1]), lowHp1 (*c[1], s[2]), lowHp2 (*c[1], s[3]);
        PairSection<D> highLp1 (*c[2], s[4]), highLp2 (*c[2], s[5]), highHp1 (*c[3], s[6]), highHp2 (*c[3], s[7]);
        PairSection<D> allpass (*c[4], s[8]);

        // A single 12 dB/oct high-pass is inverted so that it sums with its low-pass.
        const auto sign = D (twoSections ? 1.0 : -1.0);

        for (int n = 0; n < numSamples; ++n)
        {
            alignas (16) const std::array<double, 2> input{(double) left[n],
                                                           right != nullptr ? (double) right[n] : 0.0};
            const auto x = D::load_aligned (input.data());

            if constexpr (threeBands)
            {
                const auto u = twoSections ? highLp2 (highLp1 (x)) : highLp1 (x);
                const auto low = twoSections ? lowLp2 (lowLp1 (u)) : lowLp1 (u);
                const auto mid = twoSections ? lowHp2 (lowHp1 (u)) : sign * lowHp1 (u);
                const auto high = allpass (twoSections ? highHp2 (highHp1 (x)) : sign * highHp1 (x));
                storeBands (low, mid, &high, frames[n]);
            }
            else
            {
                const auto low = twoSections ? lowLp2 (lowLp1 (x)) : lowLp1 (x);
                const auto mid = twoSections ? lowHp2 (lowHp1 (x)) : sign * lowHp1 (x);
                storeBands<D> (low, mid, nullptr, frames[n]);
            }
        }
    }

    template <typename D>
    void split (const LaneSplitJob& job, const float* left, const float* right, int numSamples,
                BandFrame* frames) noexcept
    {
        if (job.twoSections)
            job.threeBands ? splitWith<D, true, true> (job, left, right, numSamples, frames)
                           : splitWith<D, true, false> (job, left, right, numSamples, frames);
        else
            job.threeBands ? splitWith<D, false, true> (job, left, right, numSamples, frames)
                           : splitWith<D, false, false> (job, left, right, numSamples, frames);
    }

#if defined(__x86_64__) || defined(_M_X64)
    // For the AVX2 loops only (the lanes move between sections with AVX instructions).
    /** Two biquad sections side by side for a channel pair: lanes 0/1 run the first
        section on the left and right channel, lanes 2/3 the second. */
    template <typename Q> struct QuadSection : SectionStep<Q>
    {
        std::array<LaneSplitJob::State*, 4> states;

        QuadSection (const LaneSplitJob::Coefficients& first, const std::array<LaneSplitJob::State*, 2>& a,
                     const LaneSplitJob::Coefficients& second, const std::array<LaneSplitJob::State*, 2>& b) noexcept
            : SectionStep<Q>{pair (first, second, 0), pair (first, second, 1), pair (first, second, 2),
                             pair (first, second, 3), pair (first, second, 4)},
              states{a[0], a[1], b[0], b[1]}
        {
            this->x1 = lanes (0);
            this->x2 = lanes (1);
            this->y1 = lanes (2);
            this->y2 = lanes (3);
        }

        ~QuadSection()
        {
            alignas (32) std::array<std::array<double, 4>, 4> out;
            this->x1.store_aligned (out[0].data());
            this->x2.store_aligned (out[1].data());
            this->y1.store_aligned (out[2].data());
            this->y2.store_aligned (out[3].data());
            for (size_t lane = 0; lane < 4; ++lane)
                *states[lane] = {out[0][lane], out[1][lane], out[2][lane], out[3][lane]};
        }

        static Q pair (const LaneSplitJob::Coefficients& first, const LaneSplitJob::Coefficients& second,
                       size_t i) noexcept
        {
            alignas (32) const std::array<double, 4> values{first[i], first[i], second[i], second[i]};
            return Q::load_aligned (values.data());
        }

        Q lanes (size_t i) const noexcept
        {
            alignas (32) const std::array<double, 4> values{(*states[0])[i], (*states[1])[i], (*states[2])[i],
                                                            (*states[3])[i]};
            return Q::load_aligned (values.data());
        }

        QuadSection (const QuadSection&) = delete;
        QuadSection& operator= (const QuadSection&) = delete;
    };

    /** The split with four double lanes: each low-pass runs beside its high-pass partner
        (they share their input), so a 24 dB/oct three-band split takes four steps and
        the all-pass instead of nine sections. Same arithmetic per section as the scalar
        filter. */
    template <typename Q, typename D, bool twoSections, bool threeBands>
    void splitQuadWith (const LaneSplitJob& job, const float* left, const float* right, int numSamples,
                        BandFrame* frames) noexcept
    {
        const auto& c = job.coefficients;
        const auto& s = job.states;
        QuadSection<Q> low1 (*c[0], s[0], *c[1], s[2]), low2 (*c[0], s[1], *c[1], s[3]);
        QuadSection<Q> high1 (*c[2], s[4], *c[3], s[6]), high2 (*c[2], s[5], *c[3], s[7]);
        PairSection<D> allpass (*c[4], s[8]);

        // A single 12 dB/oct high-pass is inverted so that it sums with its low-pass.
        alignas (32) const std::array<double, 4> signs{1.0, 1.0, twoSections ? 1.0 : -1.0, twoSections ? 1.0 : -1.0};
        const auto sign = Q::load_aligned (signs.data());

        // The lanes move between the sections in registers, and a run of samples goes
        // through the high crossover before the low one: one sample's path through all
        // the sections is long, and in one loop the processor could overlap few
        // samples; each filter's own chain from sample to sample is short.
        constexpr int run = 64;
        alignas (32) std::array<std::array<double, 4>, run> split;

        for (int first = 0; first < numSamples; first += run)
        {
            const auto count = std::min (run, numSamples - first);

            for (int i = 0; i < count; ++i)
            {
                const auto n = first + i;
                const auto l = (double) left[n], r = right != nullptr ? (double) right[n] : 0.0;
                const Q input (_mm256_setr_pd (l, r, l, r));

                if constexpr (threeBands)
                    (twoSections ? high2 (high1 (input)) : sign * high1 (input))
                        .store_aligned (split[(size_t) i].data());
                else
                    (twoSections ? low2 (low1 (input)) : sign * low1 (input)).store_aligned (split[(size_t) i].data());
            }

            for (int i = 0; i < count; ++i)
            {
                auto* lanes = frames[first + i].lanes.data();
                const auto bands = Q::load_aligned (split[(size_t) i].data());

                if constexpr (threeBands)
                {
                    // Lanes 0/1: the signal below the high crossover, split again at the low one.
                    const Q below (_mm256_permute2f128_pd (bands, bands, 0x00));
                    const auto high = allpass (D (_mm256_extractf128_pd (bands, 1)));
                    const auto lowAndMid = twoSections ? low2 (low1 (below)) : sign * low1 (below);
                    _mm_storeu_ps (lanes, _mm256_cvtpd_ps (lowAndMid));
                    _mm_storeu_ps (lanes + 4, _mm_cvtpd_ps (high));
                }
                else
                {
                    _mm_storeu_ps (lanes, _mm256_cvtpd_ps (bands));
                    _mm_storeu_ps (lanes + 4, _mm_setzero_ps());
                }
            }
        }
    }

    template <typename Q, typename D>
    void splitQuad (const LaneSplitJob& job, const float* left, const float* right, int numSamples,
                    BandFrame* frames) noexcept
    {
        if (job.twoSections)
            job.threeBands ? splitQuadWith<Q, D, true, true> (job, left, right, numSamples, frames)
                           : splitQuadWith<Q, D, true, false> (job, left, right, numSamples, frames);
        else
            job.threeBands ? splitQuadWith<Q, D, false, true> (job, left, right, numSamples, frames)
                           : splitQuadWith<Q, D, false, false> (job, left, right, numSamples, frames);
    }

#endif

    /** The settings of one group of F::size lanes. */
    template <typename F> struct LaneGroup
    {
        using Mask = typename F::batch_bool_type;

        F inputGain, attack, release;
        F thresholdBottom, thresholdTop, slopeBottom, slopeTop;
        F outputOffsetDb, bandGainDb, linearGain, outputGain;
        Mask silenced, bypassed, reporting;

        void load (const LaneDynamicsJob& job, size_t first) noexcept
        {
            inputGain = load (job.inputGain, first);
            attack = load (job.attack, first);
            release = load (job.release, first);
            thresholdBottom = load (job.thresholdBottom, first);
            thresholdTop = load (job.thresholdTop, first);
            slopeBottom = load (job.slopeBottom, first);
            slopeTop = load (job.slopeTop, first);
            outputOffsetDb = load (job.outputOffsetDb, first);
            bandGainDb = load (job.bandGainDb, first);
            linearGain = load (job.linearGain, first);
            outputGain = load (job.outputGain, first);
            silenced = load (job.silenced, first) != F (0.0f);
            bypassed = load (job.bypassed, first) != F (0.0f);
            reporting = !(silenced || bypassed);
        }

        static F load (const std::array<float, 8>& values, size_t first) noexcept
        {
            return F::load_aligned (values.data() + first);
        }
    };

    /** What the gliding settings of a group gain per sample. */
    template <typename F> struct LaneGroupSteps
    {
        F inputGain, attack, release;
        F thresholdBottom, thresholdTop, slopeBottom, slopeTop;
        F outputOffsetDb, outputGain;

        void load (const LaneDynamicsJob& job, size_t first) noexcept
        {
            using Group = LaneGroup<F>;
            inputGain = Group::load (job.inputGainStep, first);
            attack = Group::load (job.attackStep, first);
            release = Group::load (job.releaseStep, first);
            thresholdBottom = Group::load (job.thresholdBottomStep, first);
            thresholdTop = Group::load (job.thresholdTopStep, first);
            slopeBottom = Group::load (job.slopeBottomStep, first);
            slopeTop = Group::load (job.slopeTopStep, first);
            outputOffsetDb = Group::load (job.outputOffsetDbStep, first);
            outputGain = Group::load (job.outputGainStep, first);
        }

        /** One sample further along the ramps. */
        void advance (LaneGroup<F>& s) const noexcept
        {
            s.inputGain += inputGain;
            s.attack += attack;
            s.release += release;
            s.thresholdBottom += thresholdBottom;
            s.thresholdTop += thresholdTop;
            s.slopeBottom += slopeBottom;
            s.slopeTop += slopeTop;
            s.outputOffsetDb += outputOffsetDb;
            s.outputGain += outputGain;
        }
    };

    // DynamicsProcessor::process for a group of lanes, term for term, with the detector
    // in the log domain (log2 of the squared level instead of log10 of its root), in
    // three steps. Each step runs over a run of samples before the next starts: a
    // sample's whole path (detector, logarithm, gain computer, exponential, blend) is
    // long, and in one loop the processor could work on little more than one sample
    // at a time; in three, each loop's path is short and its samples overlap.

    /** The detector: the level (dB) after the sample; the envelope is the one chain
        from sample to sample. */
    template <typename F> inline F detectedLevel (const LaneGroup<F>& s, F& envelope, F sample) noexcept
    {
        // 10 log10 (x) = 10 log10 (2) log2 (x).
        constexpr float decibelsPerOctaveOfPower = 3.01029995664f;
        constexpr float floorSquared = OV::EnvelopeDetector::linearFloor * OV::EnvelopeDetector::linearFloor;

        const auto y = sample * s.inputGain;
        const auto value = y * y;
        const auto coefficient = xsimd::select (value > envelope, s.attack, s.release);
        // The scalar detector flushes what falls below float's smallest normal; the
        // engine runs with denormals flushed to zero, so nothing here is ever one.
        const auto next = value + (envelope - value) * coefficient;
        envelope = next;
        return xsimd::select (next <= F (floorSquared), F (OV::EnvelopeDetector::floorDecibels),
                              F (decibelsPerOctaveOfPower) * FastMath::log2<F> (next));
    }

    /** The gain computer for a level: the exponent of the gain (octaves) and the level
        the band reports. */
    template <typename F> struct ComputedGain
    {
        F octaves, reported;

        ComputedGain (const LaneGroup<F>& s, F level) noexcept
        {
            // 10^(dB / 20) = 2^(dB log2 (10) / 20).
            constexpr float octavesPerDecibel = 0.166096404744f;

            const auto below = s.thresholdBottom > level;
            const auto above = level > s.thresholdTop;
            const auto target = xsimd::select (below, s.thresholdBottom + (level - s.thresholdBottom) * s.slopeBottom,
                                               s.thresholdTop + (level - s.thresholdTop) * s.slopeTop);
            const auto between = !(below || above);

            const auto gainDb = s.outputOffsetDb + s.bandGainDb + (target - level);
            octaves = xsimd::max (F (DynamicsProcessor::minimumGainDb), gainDb) * F (octavesPerDecibel);
            reported = xsimd::select (between, level + s.bandGainDb,
                                      xsimd::select (level <= F (DynamicsProcessor::reportedFloorDb),
                                                     F (DynamicsProcessor::reportedFloorDb),
                                                     target + s.outputOffsetDb + s.bandGainDb));
        }

        /** Between the thresholds the gain holds still. */
        static typename F::batch_bool_type between (const LaneGroup<F>& s, F level) noexcept
        {
            return !(s.thresholdBottom > level || level > s.thresholdTop);
        }
    };

    /** The sample with its gain. */
    template <typename F>
    inline F gainedSample (const LaneGroup<F>& s, F sample, F level, F octaves, F gainScale) noexcept
    {
        const auto y = sample * s.inputGain;
        const auto shaped = y * FastMath::exp2<F> (octaves) * gainScale;
        const auto held = y * s.outputGain * s.linearGain * gainScale;
        return xsimd::select (
            s.silenced, F (0.0f),
            xsimd::select (s.bypassed, sample, xsimd::select (ComputedGain<F>::between (s, level), held, shaped)));
    }

    template <typename F, bool gliding>
    void dynamicsWith (LaneDynamicsJob& job, BandFrame* frames, int numSamples, const float* mix,
                       const std::array<const float*, 3>& gainScale) noexcept
    {
        constexpr size_t width = F::size;
        constexpr size_t groups = 8 / width;
        static_assert (groups * width == 8);
        constexpr int run = 64;
        using Lanes = std::array<float, 8>;

        std::array<LaneGroup<F>, groups> settings;
        std::array<LaneGroupSteps<F>, gliding ? groups : 0> steps;
        std::array<F, groups> envelope, peakInput, peakOutput;
        for (size_t g = 0; g < groups; ++g)
        {
            settings[g].load (job, g * width);
            if constexpr (gliding)
                steps[g].load (job, g * width);
            envelope[g] = F::load_aligned (job.envelope.data() + g * width);
            peakInput[g] = peakOutput[g] = F (-std::numeric_limits<float>::infinity());
        }

        // Per sample of a run: the detected levels, the gains' exponents and the bands'
        // gain scales (lanes 6 and 7 unused).
        alignas (32) std::array<Lanes, run> levels, octaves, scales;
        for (auto& scale : scales)
            scale[6] = scale[7] = 1.0f;

        for (int first = 0; first < numSamples; first += run)
        {
            const auto count = std::min (run, numSamples - first);

            // Each step advances its own copy of the gliding settings exactly as the
            // others do, so that all three see the same values at a sample.
            auto detecting = settings, computing = settings;
            for (int i = 0; i < count; ++i)
            {
                const auto* lanes = frames[first + i].lanes.data();
                for (size_t g = 0; g < groups; ++g)
                {
                    detectedLevel (detecting[g], envelope[g], F::load_unaligned (lanes + g * width))
                        .store_aligned (levels[(size_t) i].data() + g * width);
                    if constexpr (gliding)
                        steps[g].advance (detecting[g]);
                }
            }

            for (int i = 0; i < count; ++i)
            {
                const auto n = first + i;
                auto& scale = scales[(size_t) i];
                scale[0] = scale[1] = gainScale[0][n];
                scale[2] = scale[3] = gainScale[1][n];
                scale[4] = scale[5] = gainScale[2][n];

                for (size_t g = 0; g < groups; ++g)
                {
                    const auto level = F::load_aligned (levels[(size_t) i].data() + g * width);
                    const ComputedGain<F> gain (computing[g], level);
                    gain.octaves.store_aligned (octaves[(size_t) i].data() + g * width);

                    // Lanes that report nothing are masked once, after the block.
                    peakInput[g] = xsimd::max (peakInput[g], level);
                    peakOutput[g] = xsimd::max (peakOutput[g], gain.reported);
                    if constexpr (gliding)
                        steps[g].advance (computing[g]);
                }
            }

            for (int i = 0; i < count; ++i)
            {
                auto* lanes = frames[first + i].lanes.data();
                const auto m = mix[first + i];

                for (size_t g = 0; g < groups; ++g)
                {
                    const auto bands = F::load_unaligned (lanes + g * width);
                    const auto output =
                        gainedSample (settings[g], bands, F::load_aligned (levels[(size_t) i].data() + g * width),
                                      F::load_aligned (octaves[(size_t) i].data() + g * width),
                                      F::load_aligned (scales[(size_t) i].data() + g * width));
                    if (m >= 1.0f)
                        output.store_unaligned (lanes + g * width);
                    else
                        (F (1.0f - m) * bands + F (m) * output).store_unaligned (lanes + g * width);

                    if constexpr (gliding)
                        steps[g].advance (settings[g]);
                }
            }
        }

        const auto nothing = F (-std::numeric_limits<float>::infinity());
        for (size_t g = 0; g < groups; ++g)
        {
            peakInput[g] = xsimd::select (settings[g].reporting, peakInput[g], nothing);
            peakOutput[g] = xsimd::select (settings[g].reporting, peakOutput[g], nothing);
            envelope[g].store_aligned (job.envelope.data() + g * width);
            peakInput[g].store_aligned (job.peakInput.data() + g * width);
            peakOutput[g].store_aligned (job.peakOutput.data() + g * width);
        }
    }
    template <typename F>
    void dynamics (LaneDynamicsJob& job, BandFrame* frames, int numSamples, const float* mix,
                   const std::array<const float*, 3>& gainScale) noexcept
    {
        if (job.gliding)
            dynamicsWith<F, true> (job, frames, numSamples, mix, gainScale);
        else
            dynamicsWith<F, false> (job, frames, numSamples, mix, gainScale);
    }
} // namespace LaneKernelCode
} // namespace Dovrel
