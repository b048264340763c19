#include "RealFft.h"

#include <fftw3.h>

#if defined(__unix__) || defined(__APPLE__)
#include <dlfcn.h>
#endif

#include <algorithm>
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

// FFTW's estimate planner: its choice depends only on the size and the machine, so
// every instance and every run computes with the same plan and gives the same bits.
struct RealFft::Plans
{
    fftwf_plan forwardPlan = nullptr;
    fftwf_plan inversePlan = nullptr;

    Plans (int n, float* time, std::complex<float>* bins)
    {
        // std::complex<float> and fftwf_complex share one layout; FFTW documents it.
        auto* spectrum = reinterpret_cast<fftwf_complex*> (bins);

        const std::lock_guard<std::mutex> lock (plannerLock());
        forwardPlan = fftwf_plan_dft_r2c_1d (n, time, spectrum, FFTW_ESTIMATE);
        inversePlan = fftwf_plan_dft_c2r_1d (n, spectrum, time, FFTW_ESTIMATE);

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
}

void RealFft::inverse() noexcept
{
    fftwf_execute (plans->inversePlan);
}
} // namespace OV
