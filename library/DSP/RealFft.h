#pragma once

#include <complex>
#include <memory>

namespace OV
{
/** A real-input FFT of one size through FFTW, with its own aligned buffers.

    The forward transform takes size real samples from timeData() to size / 2 + 1
    bins in spectrum(); the inverse takes the bins back and leaves size times the
    original samples (neither direction scales). The inverse may overwrite the bins.

    FFTW's planner is not thread-safe, so the constructor and destructor plan and
    destroy under one process-wide lock; forward() and inverse() only execute the
    plans, which FFTW allows from any thread, and never lock or allocate.
*/
class RealFft
{
public:
    /** size: an even number of points, at least 2. Allocates and plans. */
    explicit RealFft (int size);
    ~RealFft();

    RealFft (RealFft&& other) noexcept;
    RealFft& operator= (RealFft&& other) noexcept;

    int getSize() const noexcept { return size; }
    int getNumBins() const noexcept { return size / 2 + 1; }

    float* timeData() noexcept { return time.get(); }
    std::complex<float>* spectrum() noexcept { return bins.get(); }

    void forward() noexcept;
    void inverse() noexcept;

    /** The same with the bins in split form: getNumBins() real parts and as many
        imaginary parts, in arrays of the caller's. The same values as forward() and
        inverse() give and take, bit for bit; spectrum() may change. */
    void forward (float* real, float* imag) noexcept;
    void inverse (const float* real, const float* imag) noexcept;

private:
    struct FreeBuffer
    {
        void operator() (void* p) const noexcept;
    };

    struct Plans;

    int size = 0;
    std::unique_ptr<float[], FreeBuffer> time;
    std::unique_ptr<std::complex<float>[], FreeBuffer> bins;
    std::unique_ptr<Plans> plans;
};
} // namespace OV
