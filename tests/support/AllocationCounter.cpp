/*
 * Counts the heap allocations and frees made on each thread while a ScopedAllocationCounter lives.
 * Under a sanitizer it installs the runtime's malloc and free hooks; otherwise it replaces the C
 * allocators, fftwf_malloc and every operator new and delete with versions that bump thread-local
 * totals before forwarding to glibc's own entry points. Each counter snapshots the totals at
 * construction and reports differences, so nested counters each see only their own span. A
 * thread-local flag, set by the constructor and restored by the destructor, switches counting on,
 * so a counter must be created and destroyed on the same thread, in nested order.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define DOVREL_SANITIZER_OWNS_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DOVREL_SANITIZER_OWNS_MALLOC 1
#endif

namespace
{
// Plain thread-locals without constructors: reading them never allocates.
thread_local std::size_t allocationsOnThisThread = 0;
thread_local std::size_t freesOnThisThread = 0;
thread_local bool countingOnThisThread = false;
// Above zero inside an allocator that calls another one, so that it counts once.
thread_local int insideAllocator = 0;

void countAllocation() noexcept
{
    // Counting needs both a live counter on this thread and no enclosing interposed allocator, so
    // the malloc calls inside the real fftwf_malloc add nothing.
    if (countingOnThisThread && insideAllocator == 0)
        ++allocationsOnThisThread;
}

void countFree() noexcept
{
    if (countingOnThisThread && insideAllocator == 0)
        ++freesOnThisThread;
}

// Raises the nesting depth for the scope of one allocator call and lowers it again when that scope
// ends.
struct InsideAllocator
{
    InsideAllocator() noexcept { ++insideAllocator; }
    ~InsideAllocator() { --insideAllocator; }
};
} // namespace

// Keeps the previous flag rather than assuming false, so a nested counter's destructor leaves an
// outer counter still counting.
ScopedAllocationCounter::ScopedAllocationCounter()
    : startAllocations (allocationsOnThisThread), startFrees (freesOnThisThread), wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    countingOnThisThread = wasCounting;
}

// A test asserting zero needs both kinds summed: 2 allocations and 2 frees give 4, not 0.
std::size_t ScopedAllocationCounter::count() const
{
    return allocations() + frees();
}

std::size_t ScopedAllocationCounter::allocations() const
{
    // The totals only grow on this thread, so the unsigned difference is exactly what happened
    // since construction.
    return allocationsOnThisThread - startAllocations;
}

std::size_t ScopedAllocationCounter::frees() const
{
    return freesOnThisThread - startFrees;
}

#if DOVREL_SANITIZER_OWNS_MALLOC

// The sanitizer's runtime defines malloc, free, operator new and delete itself; it
// calls these hooks for every allocation and every free of a block it makes, whichever
// function asked.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
// Forwards to the shared counters, so the same flag and nesting rules apply under a sanitizer.
void onSanitizerMalloc (const volatile void*, std::size_t) noexcept
{
    countAllocation();
}

void onSanitizerFree (const volatile void*) noexcept
{
    countFree();
}

// The runtime takes a pair of hooks or none.
[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree);
} // namespace

#else

// glibc's own entry points, which the interposed functions forward to.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void* __libc_valloc (std::size_t);
    void* __libc_pvalloc (std::size_t);
    void __libc_free (void*);
}

namespace
{
// posix_memalign needs a power of two no smaller than a pointer: with 8-byte pointers, 16 passes,
// while 4 is too small and 24 is not a power of two.
bool isValidAlignment (std::size_t alignment) noexcept
{
    return alignment >= sizeof (void*) && (alignment & (alignment - 1)) == 0;
}

using FftwMalloc = void* (*) (std::size_t);
FftwMalloc realFftwMalloc = nullptr;

// Caches the next definition of fftwf_malloc after this one, which is the real FFTW allocator; it
// stays nullptr when no later library defines it.
FftwMalloc findFftwMalloc() noexcept
{
    if (realFftwMalloc == nullptr)
        realFftwMalloc = reinterpret_cast<FftwMalloc> (dlsym (RTLD_NEXT, "fftwf_malloc"));
    return realFftwMalloc;
}

// Looked up at start, so that a first call on a thread under test does not run the
// dynamic linker there; a call before this initialiser looks it up itself.
[[maybe_unused]] const bool fftwMallocFound = findFftwMalloc() != nullptr;

// A zero size becomes one byte so that new still returns a distinct pointer; calling malloc makes
// the allocation count there.
void* allocate (std::size_t size)
{
    if (size == 0)
        size = 1;
    if (auto* p = std::malloc (size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrNull (std::size_t size, std::align_val_t alignment) noexcept
{
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: size 10 at alignment 16
    // gives (10 + 15) / 16 * 16 = 16, and size 0 becomes 1 and then 16.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    return std::aligned_alloc (align, rounded);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = allocateAlignedOrNull (size, alignment))
        return p;
    throw std::bad_alloc();
}

// glibc's realloc frees p and returns nullptr for a size of zero: that call is a free.
void* reallocate (void* p, std::size_t size) noexcept
{
    // glibc treats realloc (nullptr, 0) as an allocation, so only a non-null pointer with size
    // zero counts as a free.
    if (p != nullptr && size == 0)
        countFree();
    else
        countAllocation();
    return __libc_realloc (p, size);
}
} // namespace

extern "C"
{
    void* malloc (std::size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void free (void* p)
    {
        // A null pointer frees nothing, so it does not count.
        if (p != nullptr)
            countFree();
        __libc_free (p);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        countAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        return reallocate (p, size);
    }

    void* reallocarray (void* p, std::size_t count, std::size_t size)
    {
        std::size_t total = 0;
        // An overflowing product would wrap to a too-small size; instead the call fails with
        // ENOMEM, counts nothing and leaves p untouched.
        if (__builtin_mul_overflow (count, size, &total))
        {
            errno = ENOMEM;
            return nullptr;
        }
        return reallocate (p, total);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        countAllocation();
        if (!isValidAlignment (alignment))
            return EINVAL;
        auto* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* valloc (std::size_t size)
    {
        countAllocation();
        return __libc_valloc (size);
    }

    void* pvalloc (std::size_t size)
    {
        countAllocation();
        return __libc_pvalloc (size);
    }

    // FFTW allocates through the C allocators underneath: counted here, once.
    void* fftwf_malloc (std::size_t size)
    {
        // Counted before the guard is raised, so the real allocator's inner calls then count
        // nothing.
        countAllocation();
        const InsideAllocator inside;
        auto* real = findFftwMalloc();
        // Without a later fftwf_malloc, the call fails with nullptr rather than allocating some
        // other way.
        return real != nullptr ? real (size) : nullptr;
    }
}

// operator new counts through malloc and aligned_alloc underneath.
void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
// The nothrow forms call malloc directly, which returns nullptr on failure instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAlignedOrNull (size, alignment);
}

// Every operator delete frees through free, which counts.
void operator delete (void* p) noexcept
{
    // Every form ends in the interposed free, which counts non-null pointers; the size and
    // alignment arguments are dropped because glibc's free also releases blocks from aligned_alloc
    // and memalign.
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free (p);
}

#endif
