#include "RealFft.h"

#include <fftw3.h>

#if defined(__unix__) || defined(__APPLE__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <mutex>
#include <new>

namespace OV
{
namespace
{
    // Keeps the library holding a symbol loaded for the rest of the process. FFTW
    // keeps planner state in globals and, once made thread-safe, calls into its
    // threads library through hooks: if a host unloads the plug-in while another
    // plug-in still uses FFTW, unmapping either library would leave dangling state.
    void keepLoaded ([[maybe_unused]] const void* symbol)
    {
#if defined(__unix__) || defined(__APPLE__)
        Dl_info info{};
        if (dladdr (symbol, &info) != 0 && info.dli_fname != nullptr)
            dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); // a handle never closed, on purpose
#endif
    }

    // Guards every FFTW call that is not an execute, for all instances. Other code in
    // the host's process (another plug-in) may plan with the same FFTW library without
    // our lock: FFTW's own planner lock, switched on once, covers those calls too.
    std::mutex& plannerLock()
    {
        static std::mutex lock;
        static std::once_flag threadSafePlanner;
        std::call_once (threadSafePlanner,
                        []
                        {
                            keepLoaded (reinterpret_cast<const void*> (&fftwf_execute));
                            keepLoaded (reinterpret_cast<const void*> (&fftwf_make_planner_thread_safe));
                            fftwf_make_planner_thread_safe();
                        });
        return lock;
    }

    template <typename Element> Element* allocateZeroed (int count)
    {
        auto* p = static_cast<Element*> (fftwf_malloc (sizeof (Element) * (size_t) count));

        if (p == nullptr)
            throw std::bad_alloc();

        std::fill (p, p + count, Element{});
        return p;
    }
} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define OV_REAL_FFT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OV_REAL_FFT_SANITIZED 1
#endif

// As the convolver's multiply-add: an AVX2 version beside the default where the
// compiler can, picked by the loader, except in sanitizer builds.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(OV_REAL_FFT_SANITIZED)
#define OV_REAL_FFT_VECTOR_CLONES __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
#define OV_REAL_FFT_VECTOR_CLONES
#endif

namespace
{
    // A real transform of N = 2 M points as a complex one of M (the even samples the
    // real parts, the odd ones the imaginary parts) and a pass that splits the two:
    // X[k] = E[k] + W^k O[k], W = exp (-2 pi i / N), with E and O the even and odd
    // samples' spectra, E[k] = (Z[k] + conj Z[M - k]) / 2, O[k] = (Z[k] - conj Z[M - k]) / 2i.
    // FFTW's own real transforms in its single-precision build take about twice as long
    // as this on these sizes (bench/ConvolverBench.cpp: fftPairFftwReal, fftPairFftw).
    // halfReal/halfImag[k] = W^k / 2.
    //
    // One bin; its real and imaginary parts lie step floats apart in their arrays
    // (1: split form, 2: interleaved).
    inline void splitBin (const float* __restrict z, const float* __restrict halfReal, const float* __restrict halfImag,
                          float* real, float* imag, int step, int m, int k) noexcept
    {
        const auto ar = z[2 * k], ai = z[2 * k + 1];
        const auto br = z[2 * (m - k)], bi = z[2 * (m - k) + 1];
        const auto wr = halfReal[k], wi = halfImag[k];
        const auto sumR = ar + br, sumI = ai - bi; // A + conj B
        const auto difR = ar - br, difI = ai + bi; // A - conj B
        // X = (A + conj B) / 2 - i W (A - conj B) / 2
        real[step * k] = 0.5f * sumR + (wr * difI + wi * difR);
        imag[step * k] = 0.5f * sumI - (wr * difR - wi * difI);
    }

    // Bins 0 and M: Z[M] is Z[0].
    inline void splitEnds (const float* z, float* real, float* imag, int step, int m) noexcept
    {
        real[0] = z[0] + z[1];
        imag[0] = 0.0f;
        real[step * m] = z[0] - z[1];
        imag[step * m] = 0.0f;
    }

    // Eight bins at a time in GCC's and Clang's vector types (the compiler leaves the
    // loop as it is: its partners run backwards): the same operations as splitBin(),
    // lane by lane, so the same bits.
    using Floats8 = float __attribute__ ((vector_size (32)));
    using Ints8 = int __attribute__ ((vector_size (32)));

#if defined(__clang__)
#define OV_SHUFFLE(a, b, ...) __builtin_shufflevector (a, b, __VA_ARGS__)
#else
#define OV_SHUFFLE(a, b, ...) __builtin_shuffle (a, b, Ints8{__VA_ARGS__})
#endif

    OV_REAL_FFT_VECTOR_CLONES void splitHalfSpectrum (const float* __restrict z, const float* __restrict halfReal,
                                                      const float* __restrict halfImag, float* __restrict real,
                                                      float* __restrict imag, int m) noexcept
    {
        splitEnds (z, real, imag, 1, m);

        int k = 1;
        for (; k + 8 <= m; k += 8)
        {
            // Loads and stores by copy: the arrays need not be aligned to whole vectors.
            // (Vectors passed to and from functions would change the default build's ABI.)
            Floats8 a0, a1, b0, b1, wr, wi;
            std::memcpy (&a0, z + 2 * k, sizeof (a0));
            std::memcpy (&a1, z + 2 * k + 8, sizeof (a1));
            // The partners M - k - 7 ... M - k, lowest first.
            std::memcpy (&b1, z + 2 * (m - k - 7), sizeof (b1));
            std::memcpy (&b0, z + 2 * (m - k - 3), sizeof (b0));
            std::memcpy (&wr, halfReal + k, sizeof (wr));
            std::memcpy (&wi, halfImag + k, sizeof (wi));
            const Floats8 ar = OV_SHUFFLE (a0, a1, 0, 2, 4, 6, 8, 10, 12, 14);
            const Floats8 ai = OV_SHUFFLE (a0, a1, 1, 3, 5, 7, 9, 11, 13, 15);
            const Floats8 br = OV_SHUFFLE (b0, b1, 6, 4, 2, 0, 14, 12, 10, 8);
            const Floats8 bi = OV_SHUFFLE (b0, b1, 7, 5, 3, 1, 15, 13, 11, 9);
            const auto sumR = ar + br, sumI = ai - bi;
            const auto difR = ar - br, difI = ai + bi;
            const Floats8 xr = 0.5f * sumR + (wr * difI + wi * difR);
            const Floats8 xi = 0.5f * sumI - (wr * difR - wi * difI);
            std::memcpy (real + k, &xr, sizeof (xr));
            std::memcpy (imag + k, &xi, sizeof (xi));
        }

        for (; k < m; ++k)
            splitBin (z, halfReal, halfImag, real, imag, 1, m, k);
    }

#undef OV_SHUFFLE

    // The interleaved bins of spectrum(), one at a time: for the transforms outside the
    // convolution, where speed matters less than memory.
    OV_REAL_FFT_VECTOR_CLONES void splitHalfSpectrumInterleaved (const float* __restrict z,
                                                                 const float* __restrict halfReal,
                                                                 const float* __restrict halfImag, float* bins,
                                                                 int m) noexcept
    {
        splitEnds (z, bins, bins + 1, 2, m);
        for (int k = 1; k < m; ++k)
            splitBin (z, halfReal, halfImag, bins, bins + 1, 2, m, k);
    }

    // The inverse's pass: Z'[k] = (X[k] + conj X[M - k]) + i conj (W^k) (X[k] - conj X[M - k]),
    // twice Z, so that the complex inverse of M points leaves N times the signal.
    inline void joinBin (const float* real, const float* imag, int step, const float* __restrict halfReal,
                         const float* __restrict halfImag, float* __restrict z, int m, int k) noexcept
    {
        const auto ar = real[step * k], ai = imag[step * k];
        const auto br = real[step * (m - k)], bi = imag[step * (m - k)];
        const auto wr = 2.0f * halfReal[k], wi = -2.0f * halfImag[k]; // conj W^k
        const auto sumR = ar + br, sumI = ai - bi;
        const auto difR = ar - br, difI = ai + bi;
        // i conj (W) D = i (wr difR - wi difI) - (wr difI + wi difR)
        z[2 * k] = sumR - (wr * difI + wi * difR);
        z[2 * k + 1] = sumI + (wr * difR - wi * difI);
    }

    OV_REAL_FFT_VECTOR_CLONES void joinHalfSpectrum (const float* __restrict real, const float* __restrict imag,
                                                     const float* __restrict halfReal, const float* __restrict halfImag,
                                                     float* __restrict z, int m) noexcept
    {
        for (int k = 0; k < m; ++k)
            joinBin (real, imag, 1, halfReal, halfImag, z, m, k);
    }

    OV_REAL_FFT_VECTOR_CLONES void joinHalfSpectrumInterleaved (const float* bins, const float* __restrict halfReal,
                                                                const float* __restrict halfImag, float* __restrict z,
                                                                int m) noexcept
    {
        for (int k = 0; k < m; ++k)
            joinBin (bins, bins + 1, 2, halfReal, halfImag, z, m, k);
    }

    // Below this, the plain real transforms cost next to nothing either way.
    constexpr int minHalfSize = 64;
} // namespace

// FFTW's estimate planner: its choice depends only on the size and the machine, so
// every instance and every run computes with the same plan and gives the same bits.
struct RealFft::Plans
{
    fftwf_plan forwardPlan = nullptr;
    fftwf_plan inversePlan = nullptr;
    int half = 0; // M, or 0 for FFTW's own real transforms
    std::unique_ptr<std::complex<float>[], FreeBuffer> halfSpectrum;
    std::vector<float> halfReal, halfImag; // W^k / 2

    Plans (int n, float* time, std::complex<float>* bins)
    {
        // std::complex<float> and fftwf_complex share one layout; FFTW documents it.
        auto* spectrum = reinterpret_cast<fftwf_complex*> (bins);

        if (n >= 2 * minHalfSize)
        {
            half = n / 2;
            halfSpectrum.reset (allocateZeroed<std::complex<float>> (half));
            halfReal.resize ((size_t) half);
            halfImag.resize ((size_t) half);
            for (int k = 0; k < half; ++k)
            {
                const auto angle = -6.283185307179586476925 * (double) k / (double) n;
                halfReal[(size_t) k] = (float) (0.5 * std::cos (angle));
                halfImag[(size_t) k] = (float) (0.5 * std::sin (angle));
            }
        }

        const std::lock_guard<std::mutex> lock (plannerLock());

        if (half > 0)
        {
            // The time buffer, read as M complex samples: even samples real, odd imaginary.
            auto* pairs = reinterpret_cast<fftwf_complex*> (time);
            auto* z = reinterpret_cast<fftwf_complex*> (halfSpectrum.get());
            forwardPlan = fftwf_plan_dft_1d (half, pairs, z, FFTW_FORWARD, FFTW_ESTIMATE);
            inversePlan = fftwf_plan_dft_1d (half, z, pairs, FFTW_BACKWARD, FFTW_ESTIMATE);
        }
        else
        {
            forwardPlan = fftwf_plan_dft_r2c_1d (n, time, spectrum, FFTW_ESTIMATE);
            inversePlan = fftwf_plan_dft_c2r_1d (n, spectrum, time, FFTW_ESTIMATE);
        }

        if (forwardPlan == nullptr || inversePlan == nullptr)
        {
            destroy();
            throw std::bad_alloc();
        }
    }

    ~Plans()
    {
        const std::lock_guard<std::mutex> lock (plannerLock());
        destroy();
    }

    void destroy() noexcept
    {
        if (forwardPlan != nullptr)
            fftwf_destroy_plan (forwardPlan);

        if (inversePlan != nullptr)
            fftwf_destroy_plan (inversePlan);

        forwardPlan = inversePlan = nullptr;
    }
};

void RealFft::FreeBuffer::operator() (void* p) const noexcept
{
    fftwf_free (p);
}

RealFft::RealFft (int n)
    : size (n),
      time (allocateZeroed<float> (n)),
      bins (allocateZeroed<std::complex<float>> (n / 2 + 1)),
      plans (std::make_unique<Plans> (n, time.get(), bins.get()))
{
}

RealFft::~RealFft() = default;
RealFft::RealFft (RealFft&& other) noexcept = default;
RealFft& RealFft::operator= (RealFft&& other) noexcept = default;

void RealFft::forward() noexcept
{
    fftwf_execute (plans->forwardPlan);

    if (plans->half > 0)
        splitHalfSpectrumInterleaved (reinterpret_cast<const float*> (plans->halfSpectrum.get()),
                                      plans->halfReal.data(), plans->halfImag.data(),
                                      reinterpret_cast<float*> (bins.get()), plans->half);
}

void RealFft::forward (float* real, float* imag) noexcept
{
    fftwf_execute (plans->forwardPlan);

    if (plans->half > 0)
        splitHalfSpectrum (reinterpret_cast<const float*> (plans->halfSpectrum.get()), plans->halfReal.data(),
                           plans->halfImag.data(), real, imag, plans->half);
    else
        for (int k = 0; k < getNumBins(); ++k)
        {
            real[k] = bins[(size_t) k].real();
            imag[k] = bins[(size_t) k].imag();
        }
}

void RealFft::inverse() noexcept
{
    if (plans->half > 0)
        joinHalfSpectrumInterleaved (reinterpret_cast<const float*> (bins.get()), plans->halfReal.data(),
                                     plans->halfImag.data(), reinterpret_cast<float*> (plans->halfSpectrum.get()),
                                     plans->half);

    fftwf_execute (plans->inversePlan);
}

void RealFft::inverse (const float* real, const float* imag) noexcept
{
    if (plans->half > 0)
        joinHalfSpectrum (real, imag, plans->halfReal.data(), plans->halfImag.data(),
                          reinterpret_cast<float*> (plans->halfSpectrum.get()), plans->half);
    else
        for (int k = 0; k < getNumBins(); ++k)
            bins[(size_t) k] = {real[k], imag[k]};

    fftwf_execute (plans->inversePlan);
}
} // namespace OV
