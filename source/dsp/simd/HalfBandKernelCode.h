#pragma once

// The bodies of the HalfBandKernels loops, as templates over the SIMD batch type, so
// that each instruction set's compilation unit makes its own instantiation (distinct
// symbols: nothing compiled for AVX2 can stand in for the baseline code).

#include <xsimd/xsimd.hpp>

#include <array>

namespace Dovrel
{
namespace HalfBandKernelCode
{
    /** Stores even[0], odd[0], even[1], odd[1], ... at out. zip_lo and zip_hi give that
        order only for 128-bit batches; a wider batch's unit specialises this. */
    template <typename Lanes> struct Interleave
    {
        static_assert (Lanes::size == 4, "the unpacks of wider batches stay within each 128-bit half");

        static void store (const Lanes& even, const Lanes& odd, float* out) noexcept
        {
            xsimd::zip_lo (even, odd).store_unaligned (out);
            xsimd::zip_hi (even, odd).store_unaligned (out + Lanes::size);
        }
    };

    /** y[i] = sum over p of (h[i + p] + h[i + span - p]) * taps[p], p = 0 .. half, for
        i in [0, count): the non-trivial phase of a half-band filter whose history
        starts at h. Every output adds its taps in the order of p, from 0, as JUCE does,
        whether it is a SIMD lane or the scalar tail, so the sums round as JUCE's and
        every batch width gives the same floats. The result goes to finish (i, value),
        for a batch of consecutive outputs and for single ones.

        `batches` batches are summed side by side: none waits for another's additions,
        and each tap is broadcast once for all of them. */
    template <typename Lanes, int batches, typename Finish>
    void foldedHalfBand (const float* h, const float* taps, int half, int count, const Finish& finish) noexcept
    {
        constexpr int width = (int) Lanes::size;
        const auto span = 2 * half + 1;
        int i = 0;

        for (; i + batches * width <= count; i += batches * width)
        {
            std::array<Lanes, (size_t) batches> a;
            a.fill (Lanes (0.0f));

            for (int p = 0; p <= half; ++p)
            {
                const Lanes tap (taps[p]);
                const auto* older = h + i + p;
                const auto* newer = h + i + span - p;
                for (int j = 0; j < batches; ++j)
                    a[(size_t) j] +=
                        (Lanes::load_unaligned (older + j * width) + Lanes::load_unaligned (newer + j * width)) * tap;
            }

            for (int j = 0; j < batches; ++j)
                finish (i + j * width, a[(size_t) j]);
        }

        for (; i + width <= count; i += width)
        {
            Lanes a (0.0f);

            for (int p = 0; p <= half; ++p)
                a += (Lanes::load_unaligned (h + i + p) + Lanes::load_unaligned (h + i + span - p)) * Lanes (taps[p]);

            finish (i, a);
        }

        for (; i < count; ++i)
        {
            auto a = 0.0f;

            for (int p = 0; p <= half; ++p)
                a += (h[i + p] + h[i + span - p]) * taps[p];

            finish (i, a);
        }
    }

    // Output 2i is the folded sum over the history, output 2i + 1 the centre tap alone.
    template <typename Lanes, int batches>
    void upsample (const float* history, const float* taps, int half, float centre, int count, float* out) noexcept
    {
        struct Finish
        {
            float* out;
            const float* centreInput;
            float centre;

            void operator() (int i, const Lanes& even) const noexcept
            {
                const auto odd = Lanes::load_unaligned (centreInput + i) * Lanes (centre);
                Interleave<Lanes>::store (even, odd, out + 2 * i);
            }

            void operator() (int i, float even) const noexcept
            {
                out[2 * i] = even;
                out[2 * i + 1] = centreInput[i] * centre;
            }
        };

        foldedHalfBand<Lanes, batches> (history, taps, half, count, Finish{out, history + half + 1, centre});
    }

    // Only the even outputs are kept: the folded sum over the even inputs plus the
    // centre tap on the odd input.
    template <typename Lanes, int batches>
    void downsample (const float* even, const float* odd, const float* taps, int half, float centre, int count,
                     float* out) noexcept
    {
        struct Finish
        {
            float* out;
            const float* odd;
            float centre;

            void operator() (int i, const Lanes& sum) const noexcept
            {
                (sum + Lanes::load_unaligned (odd + i) * Lanes (centre)).store_unaligned (out + i);
            }

            void operator() (int i, float sum) const noexcept { out[i] = sum + odd[i] * centre; }
        };

        foldedHalfBand<Lanes, batches> (even, taps, half, count, Finish{out, odd, centre});
    }
} // namespace HalfBandKernelCode
} // namespace Dovrel
