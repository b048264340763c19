/*
 * Self-tests for the per-thread counters that the real-time tests rely on:
 * ScopedAllocationCounter, ScopedLockCounter and ScopedSystemCallCounter. Each row runs one call
 * between counter scopes on the calling thread, with its setup and cleanup outside the scopes. All
 * six counts (allocations, frees, locks, waits, wake-ups, system calls) are compared with what the
 * call must add, so a call counted twice or in the wrong counter fails just as a missed one does.
 * Calls go through opaque function pointers so the compiler keeps them. Further tests check that
 * another thread's calls do not reach this thread's counts, and that each name from
 * interposedSynchronisationFunctions has a row.
 */
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "AllocationCounter.h"
#include "LockCounter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fftw3.h>
#include <functional>
#include <linux/futex.h>
#include <malloc.h>
#include <mutex>
#include <new>
#include <ostream>
#include <pthread.h>
#include <semaphore.h>
#include <shared_mutex>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <thread>
#include <time.h>
#include <tuple>
#include <unistd.h>

// The real-time proofs are only as good as the counters: show that they see what
// they are meant to see, each call once, in the right counter.

namespace TestSupportTest
{
namespace CounterSelfTest
{
    // Called through a volatile pointer, so that the compiler cannot drop an allocation
    // whose result is freed at once.
    template <typename Function> Function opaque (Function f)
    {
        // Reading the copy out of a volatile local happens at run time, so the compiler cannot see
        // which function it calls and cannot pair a malloc with its free and drop both.
        Function volatile held = f;
        return held;
    }

    void freeResult (void* p)
    {
        // free itself goes through opaque, so the release cannot be elided either.
        opaque (&std::free) (p);
    }

    /** What one thread's calls added to every counter. */
    struct Counts
    {
        // operator== compares all six fields together, so an extra count in any counter fails a
        // row, not just a shortfall in the expected one.
        std::size_t allocations = 0, frees = 0, locks = 0, waits = 0, wakeUps = 0, systemCalls = 0;

        bool operator== (const Counts& other) const
        {
            return std::tie (allocations, frees, locks, waits, wakeUps, systemCalls) ==
                   std::tie (other.allocations, other.frees, other.locks, other.waits, other.wakeUps,
                             other.systemCalls);
        }
    };

    // googletest prints Counts with this when an EXPECT_EQ between two of them fails.
    std::ostream& operator<< (std::ostream& out, const Counts& c)
    {
        return out << c.allocations << " allocations, " << c.frees << " frees, " << c.locks << " locks, " << c.waits
                   << " waits, " << c.wakeUps << " wake-ups, " << c.systemCalls << " system calls";
    }

    // A wait or a wake-up is also a system call, or may make one.
    const Counts nothing{};
    // The field order is allocations, frees, locks, waits, wake-ups, system calls. Allocating rows
    // also free what they got, so both are expected.
    const Counts anAllocationAndItsFree{1, 1, 0, 0, 0, 0};
    const Counts aFree{0, 1, 0, 0, 0, 0};
    const Counts aLock{0, 0, 1, 0, 0, 0};
    const Counts aWait{0, 0, 0, 1, 0, 1};
    const Counts aWakeUp{0, 0, 0, 0, 1, 1};
    const Counts aSystemCall{0, 0, 0, 0, 0, 1};

    /** Every counter, on this thread, around the call alone. */
    template <typename Call> Counts countsOf (Call&& call)
    {
        // All three scopes open before call() and are read after it, so the counts cover the call
        // alone and the destructors run after the values are taken.
        const ScopedAllocationCounter heap;
        const ScopedLockCounter synchronisation;
        const ScopedSystemCallCounter systemCalls;
        call();
        return {heap.allocations(),        heap.frees(),       synchronisation.locks(), synchronisation.waits(),
                synchronisation.wakeUps(), systemCalls.count()};
    }

    /** A call made on the counted thread (set up and cleaned up uncounted around it), and
        what it must add to the counters. */
    struct Row
    {
        std::string name;
        // Does the setup, counts only the call under test, does the cleanup, and returns the
        // counts.
        std::function<Counts()> measure;
        Counts expected;
    };

    void expectEachRow (const std::vector<Row>& rows)
    {
        for (const auto& row : rows)
        {
            // Adds the row's name to any failure message, since all rows share one EXPECT_EQ.
            SCOPED_TRACE (row.name);
            EXPECT_EQ (row.measure(), row.expected);
        }
    }

    /** A row for a call that allocates and frees. */
    Row allocating (std::string name, std::function<void()> allocateAndFree)
    {
        // The function is captured by copy, so the row can still be measured after allocating has
        // returned.
        return {std::move (name), [allocateAndFree] { return countsOf (allocateAndFree); }, anAllocationAndItsFree};
    }

    /** A row for a call that frees what was allocated before counting. */
    Row freeing (std::string name, std::function<void*()> allocate, std::function<void (void*)> release)
    {
        return {std::move (name),
                [allocate, release]
                {
                    // The allocation happens before countsOf, so only the release is counted,
                    // giving aFree.
                    auto* p = allocate();
                    return countsOf ([&] { release (p); });
                },
                aFree};
    }

    // Adds the nanoseconds and carries whole seconds: 999,500,000 ns + 1,000,000 ns gives tv_nsec
    // 1,000,500,000, which becomes one more second and 500,000 ns. At most 1,999,999,999 before
    // the carry, which fits in a 32-bit long.
    timespec clockTimeIn (clockid_t clock, long nanoseconds)
    {
        timespec t{};
        clock_gettime (clock, &t);
        t.tv_nsec += nanoseconds;
        t.tv_sec += t.tv_nsec / 1000000000;
        t.tv_nsec %= 1000000000;
        return t;
    }

    constexpr long oneSecond = 1000000000;
    constexpr long oneMillisecond = 1000000;

    std::vector<Row> allocatorRows()
    {
        // The 64-byte alignment makes new Wide and new Wide[4] go through the aligned operator new
        // overloads.
        struct alignas (64) Wide
        {
            float x[16];
        };

        // 23 rows, as CountEveryAllocatorOnce asserts.
        return {
            allocating ("malloc", [] { freeResult (opaque (&std::malloc) (64)); }),
            allocating ("calloc", [] { freeResult (opaque (&std::calloc) (8, 8)); }),
            allocating ("realloc", [] { freeResult (opaque (&std::realloc) (nullptr, 64)); }),
            // Of nothing, to nothing: glibc allocates a minimal block.
            allocating ("realloc (nullptr, 0)", [] { freeResult (opaque (&std::realloc) (nullptr, 0)); }),
            allocating ("reallocarray", [] { freeResult (opaque (&reallocarray) (nullptr, 8, 8)); }),
            allocating ("posix_memalign",
                        []
                        {
                            void* p = nullptr;
                            // An ASSERT inside a void lambda returns from the lambda only, so
                            // freeResult is skipped only when posix_memalign has failed.
                            ASSERT_EQ (opaque (&posix_memalign) (&p, 64, 256), 0);
                            freeResult (p);
                        }),
            allocating ("aligned_alloc", [] { freeResult (opaque (&aligned_alloc) (64, 256)); }),
            allocating ("memalign", [] { freeResult (opaque (&memalign) (64, 256)); }),
            allocating ("valloc", [] { freeResult (opaque (&valloc) (256)); }),
            allocating ("pvalloc", [] { freeResult (opaque (&pvalloc) (256)); }),
            allocating ("fftwf_malloc", [] { opaque (&fftwf_free) (opaque (&fftwf_malloc) (256)); }),
            allocating ("operator new", [] { delete opaque (+[] { return new int (1); })(); }),
            allocating ("operator new[]", [] { delete[] opaque (+[] { return new int[16]; })(); }),
            allocating ("operator new (nothrow)", [] { delete opaque (+[] { return new (std::nothrow) int (1); })(); }),
            allocating ("operator new[] (nothrow)",
                        [] { delete[] opaque (+[] { return new (std::nothrow) int[16]; })(); }),
            allocating ("aligned operator new", [] { delete opaque (+[] { return new Wide(); })(); }),
            allocating ("aligned operator new[]", [] { delete[] opaque (+[] { return new Wide[4]; })(); }),
            allocating ("aligned operator new (nothrow)",
                        [] { delete opaque (+[] { return new (std::nothrow) Wide(); })(); }),
            allocating ("aligned operator new[] (nothrow)",
                        [] { delete[] opaque (+[] { return new (std::nothrow) Wide[4]; })(); }),
            // What real-time code meets through JUCE and FFTW.
            allocating ("AudioBuffer::setSize",
                        []
                        {
                            juce::AudioBuffer<float> buffer;
                            // The resize goes through opaque so it happens at run time. The buffer
                            // frees its memory when the lambda ends, still inside the count.
                            opaque (+[] (juce::AudioBuffer<float>& b) { b.setSize (2, 512); }) (buffer);
                        }),
            allocating ("HeapBlock",
                        []
                        {
                            // Used, so that the compiler cannot drop the allocation and its free.
                            juce::HeapBlock<float> block (1000);
                            opaque (+[] (float* p) { p[0] = 1.0f; }) (block.get());
                        }),
            allocating ("MemoryBlock", [] { juce::MemoryBlock block (opaque (+[] { return (size_t) 1000; })()); }),
            allocating ("FFTW buffer",
                        []
                        {
                            // 1024 floats from FFTW's own allocator, released with fftwf_free, as
                            // an FFT plan's buffers would be.
                            auto* p = opaque (&fftwf_alloc_real) (1024);
                            opaque (&fftwf_free) (p);
                        }),
        };
    }

    std::vector<Row> freeRows()
    {
        // Each block is made with this one size, so the sized deletes below can pass the same size
        // back.
        constexpr std::size_t size = 64;
        const auto aligned = std::align_val_t (64);
        const auto plainBlock = [] { return ::operator new (size); };
        const auto plainArray = [] { return ::operator new[] (size); };
        const auto alignedBlock = [aligned] { return ::operator new (size, aligned); };
        const auto alignedArray = [aligned] { return ::operator new[] (size, aligned); };
        const auto malloced = [] { return std::malloc (size); };

        using Delete = void (*) (void*) noexcept;
        using DeleteAligned = void (*) (void*, std::align_val_t) noexcept;
        using DeleteNoThrow = void (*) (void*, const std::nothrow_t&) noexcept;
        using DeleteAlignedNoThrow = void (*) (void*, std::align_val_t, const std::nothrow_t&) noexcept;

        // Each static_cast picks one overload of operator delete, so every row calls exactly the
        // form its name states.
        std::vector<Row> rows = {
            freeing ("free", malloced, [] (void* p) { opaque (&std::free) (p); }),
            // glibc frees p and returns nullptr.
            freeing ("realloc (p, 0)", malloced, [] (void* p) { freeResult (opaque (&std::realloc) (p, 0)); }),
            freeing ("reallocarray (p, 0, n)", malloced,
                     [] (void* p) { freeResult (opaque (&reallocarray) (p, 0, 8)); }),
            freeing ("operator delete", plainBlock,
                     [] (void* p) { opaque (static_cast<Delete> (&::operator delete)) (p); }),
            freeing ("operator delete[]", plainArray,
                     [] (void* p) { opaque (static_cast<Delete> (&::operator delete[])) (p); }),
            freeing ("aligned operator delete", alignedBlock,
                     [aligned] (void* p) { opaque (static_cast<DeleteAligned> (&::operator delete)) (p, aligned); }),
            freeing ("aligned operator delete[]", alignedArray,
                     [aligned] (void* p) { opaque (static_cast<DeleteAligned> (&::operator delete[])) (p, aligned); }),
            freeing ("operator delete (nothrow)", plainBlock,
                     [] (void* p) { opaque (static_cast<DeleteNoThrow> (&::operator delete)) (p, std::nothrow); }),
            freeing ("operator delete[] (nothrow)", plainArray,
                     [] (void* p) { opaque (static_cast<DeleteNoThrow> (&::operator delete[])) (p, std::nothrow); }),
            freeing ("aligned operator delete (nothrow)", alignedBlock,
                     [aligned] (void* p)
                     { opaque (static_cast<DeleteAlignedNoThrow> (&::operator delete)) (p, aligned, std::nothrow); }),
            freeing ("aligned operator delete[] (nothrow)", alignedArray,
                     [aligned] (void* p)
                     { opaque (static_cast<DeleteAlignedNoThrow> (&::operator delete[])) (p, aligned, std::nothrow); }),
            freeing (
                "delete", [] { return static_cast<void*> (new int (1)); },
                [] (void* p) { delete opaque (+[] (void* q) { return static_cast<int*> (q); }) (p); }),
            freeing (
                "fftwf_free", [] { return opaque (&fftwf_malloc) (256); }, [] (void* p) { opaque (&fftwf_free) (p); }),
            {"HeapBlock::free",
             []
             {
                 juce::HeapBlock<float> block (1000);
                 opaque (+[] (float* p) { p[0] = 1.0f; }) (block.get());
                 // block.free() releases the memory inside the count. The destructor runs outside
                 // it and finds nothing left to free.
                 return countsOf ([&] { block.free(); });
             },
             aFree},
            // Frees nothing: no allocator is touched.
            {"free (nullptr)", [] { return countsOf ([] { opaque (&std::free) (nullptr); }); }, nothing},
        };

#if __cpp_sized_deallocation
        using DeleteSized = void (*) (void*, std::size_t) noexcept;
        using DeleteSizedAligned = void (*) (void*, std::size_t, std::align_val_t) noexcept;
        // These four rows exist only when the compiler supports sized deallocation, which is why
        // the free rows have no fixed count.
        rows.push_back (freeing ("sized operator delete", plainBlock,
                                 [] (void* p) { opaque (static_cast<DeleteSized> (&::operator delete)) (p, size); }));
        rows.push_back (freeing ("sized operator delete[]", plainArray,
                                 [] (void* p) { opaque (static_cast<DeleteSized> (&::operator delete[])) (p, size); }));
        rows.push_back (freeing (
            "sized aligned operator delete", alignedBlock,
            [aligned] (void* p) { opaque (static_cast<DeleteSizedAligned> (&::operator delete)) (p, size, aligned); }));
        rows.push_back (freeing ("sized aligned operator delete[]", alignedArray,
                                 [aligned] (void* p) {
                                     opaque (static_cast<DeleteSizedAligned> (&::operator delete[])) (p, size, aligned);
                                 }));
#endif
        return rows;
    }

    std::vector<Row> lockRows()
    {
        // Each lock is released again, which counts nothing.
        const auto mutexRow = [] (std::string name, std::function<int (pthread_mutex_t&)> lock)
        {
            // Every mutex row expects aLock: one lock and nothing else, whichever locking call is
            // used.
            return Row{std::move (name),
                       [lock]
                       {
                           // A fresh, unlocked mutex, so every variant succeeds at once with 0. A
                           // failed lock would not show the counted path.
                           pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
                           int result = -1;
                           const auto counts = countsOf ([&] { result = lock (m); });
                           EXPECT_EQ (result, 0);
                           pthread_mutex_unlock (&m);
                           return counts;
                       },
                       aLock};
        };
        const auto readWriteRow = [] (std::string name, std::function<int (pthread_rwlock_t&)> lock)
        {
            return Row{std::move (name),
                       [lock]
                       {
                           // Read and write locks alike take a fresh lock, so each succeeds at
                           // once; the unlock outside the count releases either kind.
                           pthread_rwlock_t l = PTHREAD_RWLOCK_INITIALIZER;
                           int result = -1;
                           const auto counts = countsOf ([&] { result = lock (l); });
                           EXPECT_EQ (result, 0);
                           pthread_rwlock_unlock (&l);
                           return counts;
                       },
                       aLock};
        };
        const auto spinRow = [] (std::string name, std::function<int (pthread_spinlock_t&)> lock)
        {
            return Row{std::move (name),
                       [lock]
                       {
                           pthread_spinlock_t s;
                           // Spinlocks have no static initialiser, so they are initialised and
                           // destroyed around the count.
                           pthread_spin_init (&s, PTHREAD_PROCESS_PRIVATE);
                           int result = -1;
                           const auto counts = countsOf ([&] { result = lock (s); });
                           EXPECT_EQ (result, 0);
                           pthread_spin_unlock (&s);
                           pthread_spin_destroy (&s);
                           return counts;
                       },
                       aLock};
        };
        // One second ahead is far enough that an uncontended timed lock never times out.
        const auto inASecond = [] (clockid_t clock) { return clockTimeIn (clock, oneSecond); };

        return {
            mutexRow ("pthread_mutex_lock", [] (pthread_mutex_t& m) { return pthread_mutex_lock (&m); }),
            mutexRow ("pthread_mutex_trylock", [] (pthread_mutex_t& m) { return pthread_mutex_trylock (&m); }),
            mutexRow ("pthread_mutex_timedlock",
                      [inASecond] (pthread_mutex_t& m)
                      {
                          // timedlock always measures against CLOCK_REALTIME; the clock variants
                          // name their clock, and these rows use CLOCK_MONOTONIC.
                          const auto t = inASecond (CLOCK_REALTIME);
                          return pthread_mutex_timedlock (&m, &t);
                      }),
            mutexRow ("pthread_mutex_clocklock",
                      [inASecond] (pthread_mutex_t& m)
                      {
                          const auto t = inASecond (CLOCK_MONOTONIC);
                          return pthread_mutex_clocklock (&m, CLOCK_MONOTONIC, &t);
                      }),
            readWriteRow ("pthread_rwlock_rdlock", [] (pthread_rwlock_t& l) { return pthread_rwlock_rdlock (&l); }),
            readWriteRow ("pthread_rwlock_tryrdlock",
                          [] (pthread_rwlock_t& l) { return pthread_rwlock_tryrdlock (&l); }),
            readWriteRow ("pthread_rwlock_timedrdlock",
                          [inASecond] (pthread_rwlock_t& l)
                          {
                              const auto t = inASecond (CLOCK_REALTIME);
                              return pthread_rwlock_timedrdlock (&l, &t);
                          }),
            readWriteRow ("pthread_rwlock_clockrdlock",
                          [inASecond] (pthread_rwlock_t& l)
                          {
                              const auto t = inASecond (CLOCK_MONOTONIC);
                              return pthread_rwlock_clockrdlock (&l, CLOCK_MONOTONIC, &t);
                          }),
            readWriteRow ("pthread_rwlock_wrlock", [] (pthread_rwlock_t& l) { return pthread_rwlock_wrlock (&l); }),
            readWriteRow ("pthread_rwlock_trywrlock",
                          [] (pthread_rwlock_t& l) { return pthread_rwlock_trywrlock (&l); }),
            readWriteRow ("pthread_rwlock_timedwrlock",
                          [inASecond] (pthread_rwlock_t& l)
                          {
                              const auto t = inASecond (CLOCK_REALTIME);
                              return pthread_rwlock_timedwrlock (&l, &t);
                          }),
            readWriteRow ("pthread_rwlock_clockwrlock",
                          [inASecond] (pthread_rwlock_t& l)
                          {
                              const auto t = inASecond (CLOCK_MONOTONIC);
                              return pthread_rwlock_clockwrlock (&l, CLOCK_MONOTONIC, &t);
                          }),
            spinRow ("pthread_spin_lock", [] (pthread_spinlock_t& s) { return pthread_spin_lock (&s); }),
            spinRow ("pthread_spin_trylock", [] (pthread_spinlock_t& s) { return pthread_spin_trylock (&s); }),
            // What real-time code meets through JUCE and the standard library.
            {"juce::SpinLock::enter",
             []
             {
                 juce::SpinLock spin;
                 // The scoped lock enters and leaves in one step; only the entry counts, as aLock
                 // shows.
                 return countsOf ([&] { const juce::SpinLock::ScopedLockType lock (spin); });
             },
             aLock},
            {"juce::CriticalSection",
             []
             {
                 juce::CriticalSection section;
                 return countsOf ([&] { const juce::ScopedLock lock (section); });
             },
             aLock},
            {"std::mutex::try_lock",
             []
             {
                 std::mutex m;
                 auto locked = false;
                 // try_lock on a fresh mutex succeeds, and the result is checked so a failure
                 // cannot pass as a counted lock.
                 const auto counts = countsOf ([&] { locked = m.try_lock(); });
                 EXPECT_TRUE (locked);
                 m.unlock();
                 return counts;
             },
             aLock},
            {"std::timed_mutex::try_lock_for",
             []
             {
                 std::timed_mutex m;
                 auto locked = false;
                 const auto counts = countsOf ([&] { locked = m.try_lock_for (std::chrono::seconds (1)); });
                 EXPECT_TRUE (locked);
                 m.unlock();
                 return counts;
             },
             aLock},
            {"std::shared_mutex::lock_shared",
             []
             {
                 std::shared_mutex m;
                 // lock_shared returns nothing to check; the mutex is fresh, so it does not block.
                 const auto counts = countsOf ([&] { m.lock_shared(); });
                 m.unlock_shared();
                 return counts;
             },
             aLock},
            {"std::shared_timed_mutex::try_lock_shared_for",
             []
             {
                 std::shared_timed_mutex m;
                 auto locked = false;
                 const auto counts = countsOf ([&] { locked = m.try_lock_shared_for (std::chrono::seconds (1)); });
                 EXPECT_TRUE (locked);
                 m.unlock_shared();
                 return counts;
             },
             aLock},
        };
    }

    std::vector<Row> waitRows()
    {
        // Each wait returns at once or after a millisecond: a semaphore with a count, or a
        // deadline that has passed or soon passes.
        const auto semaphoreRow = [] (std::string name, unsigned int count, std::function<int (sem_t&)> wait)
        {
            // sem_wait gets a count of 1 and returns at once. The try and timed forms get 0 and
            // fail at once, yet must still count as a wait.
            return Row{std::move (name),
                       [count, wait]
                       {
                           sem_t s;
                           sem_init (&s, 0, count);
                           const auto counts = countsOf ([&] { wait (s); });
                           sem_destroy (&s);
                           return counts;
                       },
                       aWait};
        };
        const auto conditionRow = [] (std::string name, std::function<int (pthread_cond_t&, pthread_mutex_t&)> wait)
        {
            return Row{std::move (name),
                       [wait]
                       {
                           pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
                           pthread_cond_t v = PTHREAD_COND_INITIALIZER;
                           // The mutex is taken outside the count, as a condition wait requires,
                           // so the lock itself does not count.
                           pthread_mutex_lock (&m);
                           int result = -1;
                           const auto counts = countsOf ([&] { result = wait (v, m); });
                           // No thread signals, so the 1 ms deadline always ends the wait with
                           // ETIMEDOUT.
                           EXPECT_EQ (result, ETIMEDOUT);
                           pthread_mutex_unlock (&m);
                           pthread_cond_destroy (&v);
                           return counts;
                       },
                       aWait};
        };

        return {
            // Woken by another thread, which signals until the wait has returned.
            {"pthread_cond_wait",
             []
             {
                 pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
                 pthread_cond_t v = PTHREAD_COND_INITIALIZER;
                 std::atomic<bool> woken{false};
                 pthread_mutex_lock (&m);
                 // A signal sent before the wait begins is lost, so the waker keeps signalling
                 // every millisecond until woken is set.
                 std::thread waker (
                     [&]
                     {
                         while (!woken.load())
                         {
                             // This thread holds m until pthread_cond_wait releases it, so the
                             // waker's signal can only come while the wait is under way. The
                             // waker's own calls are on its own thread and are not counted.
                             pthread_mutex_lock (&m);
                             pthread_cond_signal (&v);
                             pthread_mutex_unlock (&m);
                             std::this_thread::sleep_for (std::chrono::milliseconds (1));
                         }
                     });
                 int result = -1;
                 const auto counts = countsOf ([&] { result = pthread_cond_wait (&v, &m); });
                 // woken is set only after the wait returns. Unlocking then lets the waker take m,
                 // see the flag and stop, so join returns.
                 woken = true;
                 pthread_mutex_unlock (&m);
                 waker.join();
                 pthread_cond_destroy (&v);
                 EXPECT_EQ (result, 0);
                 return counts;
             },
             aWait},
            conditionRow ("pthread_cond_timedwait",
                          [] (pthread_cond_t& v, pthread_mutex_t& m)
                          {
                              const auto t = clockTimeIn (CLOCK_REALTIME, oneMillisecond);
                              return pthread_cond_timedwait (&v, &m, &t);
                          }),
            conditionRow ("pthread_cond_clockwait",
                          [] (pthread_cond_t& v, pthread_mutex_t& m)
                          {
                              const auto t = clockTimeIn (CLOCK_MONOTONIC, oneMillisecond);
                              return pthread_cond_clockwait (&v, &m, CLOCK_MONOTONIC, &t);
                          }),
            semaphoreRow ("sem_wait", 1, [] (sem_t& s) { return sem_wait (&s); }),
            semaphoreRow ("sem_trywait", 0, [] (sem_t& s) { return sem_trywait (&s); }),
            semaphoreRow ("sem_timedwait", 0,
                          [] (sem_t& s)
                          {
                              // A deadline of now with a count of 0, so the wait ends at once with
                              // ETIMEDOUT.
                              const auto t = clockTimeIn (CLOCK_REALTIME, 0);
                              return sem_timedwait (&s, &t);
                          }),
            semaphoreRow ("sem_clockwait", 0,
                          [] (sem_t& s)
                          {
                              const auto t = clockTimeIn (CLOCK_MONOTONIC, 0);
                              return sem_clockwait (&s, CLOCK_MONOTONIC, &t);
                          }),
            {"nanosleep",
             []
             {
                 // A 1 ns sleep is still counted as a wait, however short it is.
                 const timespec t{0, 1};
                 return countsOf ([&] { nanosleep (&t, nullptr); });
             },
             aWait},
            {"clock_nanosleep",
             []
             {
                 const timespec t{0, 1};
                 return countsOf ([&] { clock_nanosleep (CLOCK_MONOTONIC, 0, &t, nullptr); });
             },
             aWait},
            {"usleep", [] { return countsOf ([] { usleep (1); }); }, aWait},
            {"sleep", [] { return countsOf ([] { sleep (0); }); }, aWait},
            // std::atomic::wait and std::counting_semaphore::acquire make these calls in libstdc++.
            {"syscall: futex wait",
             []
             {
                 int word = 0;
                 long result = 0;
                 const auto counts =
                     countsOf ([&] { result = syscall (SYS_futex, &word, FUTEX_WAIT_PRIVATE, 1, nullptr); });
                 EXPECT_EQ (result, -1); // the word is not 1: back at once
                 return counts;
             },
             aWait},
            // Six arguments: the bit set is the last, and the kernel refuses an empty one.
            {"syscall: futex wait with a deadline",
             []
             {
                 int word = 0;
                 long result = 0;
                 int error = 0;
                 const auto deadline = clockTimeIn (CLOCK_MONOTONIC, 0);
                 const auto counts = countsOf (
                     [&]
                     {
                         // The expected value 0 equals word, so the thread does wait; the absolute
                         // deadline has already passed, so the call times out.
                         result = syscall (SYS_futex, &word, FUTEX_WAIT_BITSET_PRIVATE, 0, &deadline, nullptr,
                                           FUTEX_BITSET_MATCH_ANY);
                         // errno is read inside the counted call, straight after syscall, before
                         // any other code can change it.
                         error = errno;
                     });
                 EXPECT_EQ (result, -1);
                 EXPECT_EQ (error, ETIMEDOUT);
                 return counts;
             },
             aWait},
            {"std::this_thread::sleep_for",
             [] { return countsOf ([] { std::this_thread::sleep_for (std::chrono::nanoseconds (1)); }); }, aWait},
            {"juce::Thread::sleep", [] { return countsOf ([] { juce::Thread::sleep (0); }); }, aWait},
            {"std::condition_variable::wait_for",
             []
             {
                 std::mutex m;
                 std::condition_variable v;
                 std::unique_lock<std::mutex> lock (m);
                 // The lock is held and no thread notifies, so wait_for ends after 1 ms.
                 return countsOf ([&] { v.wait_for (lock, std::chrono::milliseconds (1)); });
             },
             aWait},
        };
    }

    std::vector<Row> wakeUpRows()
    {
        return {
            {"pthread_cond_signal",
             []
             {
                 pthread_cond_t v = PTHREAD_COND_INITIALIZER;
                 // A signal with no waiter still counts as a wake-up.
                 return countsOf ([&] { pthread_cond_signal (&v); });
             },
             aWakeUp},
            {"pthread_cond_broadcast",
             []
             {
                 pthread_cond_t v = PTHREAD_COND_INITIALIZER;
                 return countsOf ([&] { pthread_cond_broadcast (&v); });
             },
             aWakeUp},
            {"sem_post",
             []
             {
                 sem_t s;
                 sem_init (&s, 0, 0);
                 const auto counts = countsOf ([&] { sem_post (&s); });
                 sem_destroy (&s);
                 return counts;
             },
             aWakeUp},
            // std::atomic::notify_* and std::counting_semaphore::release make this call in libstdc++.
            {"syscall: futex wake",
             []
             {
                 int word = 0;
                 // A wake with no thread waiting on word still counts as a wake-up and a system
                 // call.
                 return countsOf ([&] { syscall (SYS_futex, &word, FUTEX_WAKE_PRIVATE, 1); });
             },
             aWakeUp},
            // Through libstdc++'s own code, which calls pthread_cond_signal from its library.
            {"std::condition_variable::notify_one",
             []
             {
                 std::condition_variable v;
                 return countsOf ([&] { v.notify_one(); });
             },
             aWakeUp},
            {"std::condition_variable::notify_all",
             []
             {
                 std::condition_variable v;
                 return countsOf ([&] { v.notify_all(); });
             },
             aWakeUp},
            // Takes its mutex, then wakes.
            {"juce::WaitableEvent::signal",
             []
             {
                 juce::WaitableEvent event;
                 return countsOf ([&] { event.signal(); });
             },
             Counts{0, 0, 1, 0, 1, 1}},
        };
    }

    std::vector<Row> systemCallRows()
    {
        // Each call writes one byte into a pipe or a socket pair, made and closed uncounted.
        const auto socketRow = [] (std::string name, std::function<ssize_t (int)> send)
        {
            return Row{std::move (name),
                       [send]
                       {
                           // A socket pair rather than a pipe, so send, sendto and sendmsg work as
                           // well as write and writev.
                           int ends[2];
                           EXPECT_EQ (::socketpair (AF_UNIX, SOCK_STREAM, 0, ends), 0);
                           ssize_t sent = 0;
                           const auto counts = countsOf ([&] { sent = send (ends[0]); });
                           // One byte sent shows the call reached the kernel rather than failing
                           // early.
                           EXPECT_EQ (sent, 1);
                           ::close (ends[0]);
                           ::close (ends[1]);
                           return counts;
                       },
                       aSystemCall};
        };
        // Static, so the capture-less lambdas can refer to it.
        static const char byte = 0;

        return {
            socketRow ("write", [] (int fd) { return ::write (fd, &byte, 1); }),
            socketRow ("writev",
                       [] (int fd)
                       {
                           // iovec's base pointer is not const; the writes only read through it.
                           iovec piece{const_cast<char*> (&byte), 1};
                           return ::writev (fd, &piece, 1);
                       }),
            socketRow ("send", [] (int fd) { return ::send (fd, &byte, 1, 0); }),
            socketRow ("sendto", [] (int fd) { return ::sendto (fd, &byte, 1, 0, nullptr, 0); }),
            socketRow ("sendmsg",
                       [] (int fd)
                       {
                           iovec piece{const_cast<char*> (&byte), 1};
                           msghdr message{};
                           message.msg_iov = &piece;
                           message.msg_iovlen = 1;
                           return ::sendmsg (fd, &message, 0);
                       }),
            {"sched_yield", [] { return countsOf ([] { sched_yield(); }); }, aSystemCall},
            {"syscall: another call", [] { return countsOf ([] { syscall (SYS_getpid); }); }, aSystemCall},
        };
    }
} // namespace CounterSelfTest

// Each allocator counts exactly once, and so does the free of what it gave: a counter
// that missed one would let a real-time fault through, one that counted twice would
// hide a fix.
TEST (TestCounters, CountEveryAllocatorOnce)
{
    const auto rows = CounterSelfTest::allocatorRows();
    // A fixed count, so a row dropped from the list fails here rather than going unnoticed.
    ASSERT_EQ (rows.size(), 23u);
    CounterSelfTest::expectEachRow (rows);
}

// An audio-thread free takes the allocator's lock just as an allocation does.
TEST (TestCounters, CountEveryFreeOnce)
{
    // No count is asserted, because the sized-delete rows depend on the compiler.
    CounterSelfTest::expectEachRow (CounterSelfTest::freeRows());
}

TEST (TestCounters, CountEveryLockOnce)
{
    CounterSelfTest::expectEachRow (CounterSelfTest::lockRows());
}

TEST (TestCounters, CountEveryWaitOnce)
{
    CounterSelfTest::expectEachRow (CounterSelfTest::waitRows());
}

TEST (TestCounters, CountEveryWakeUpOnce)
{
    CounterSelfTest::expectEachRow (CounterSelfTest::wakeUpRows());
}

TEST (TestCounters, CountEveryOtherSystemCallOnce)
{
    CounterSelfTest::expectEachRow (CounterSelfTest::systemCallRows());
}

// No interposed function goes without a row that calls it directly (named after it,
// or after it and a colon).
TEST (TestCounters, HaveARowForEveryInterposedFunction)
{
    // Only synchronisation and system-call rows are collected, to match
    // interposedSynchronisationFunctions; allocator rows are left out.
    std::vector<std::string> names;
    for (const auto& rows : {CounterSelfTest::lockRows(), CounterSelfTest::waitRows(), CounterSelfTest::wakeUpRows(),
                             CounterSelfTest::systemCallRows()})
        for (const auto& row : rows)
            names.push_back (row.name);

    for (const auto& function : interposedSynchronisationFunctions())
    {
        // A function f is covered by a row named f or one starting with "f:". For example, a row
        // "syscall: futex wake" covers a function named syscall.
        const auto called = std::any_of (names.begin(), names.end(),
                                         [&function] (const std::string& name)
                                         { return name == function || name.rfind (function + ":", 0) == 0; });
        EXPECT_TRUE (called) << function;
    }
}

TEST (TestCounters, SeeAllocationsAndLocksOfThisThreadOnly)
{
    ScopedAllocationCounter allocations;
    ScopedLockCounter locks;

    // make_unique allocates the vector object and then its 100 ints, so at least two allocations.
    auto vector = std::make_unique<std::vector<int>> (100);
    juce::CriticalSection section;
    {
        const juce::ScopedLock lock (section);
    }
    std::mutex mutex;
    {
        const std::lock_guard<std::mutex> guard (mutex);
    }

    EXPECT_GE (allocations.count(), 2u);
    // One for the CriticalSection and one for the std::mutex, each counted once.
    EXPECT_EQ (locks.count(), 2u);

    const auto locksBefore = locks.count();
    const auto allocationsBefore = allocations.count();
    // The thread makes 100 locks and 100 malloc/free pairs on its own; only starting it touches
    // this thread's counts.
    std::thread (
        [&section]
        {
            for (int i = 0; i < 100; ++i)
            {
                const juce::ScopedLock lock (section);
                CounterSelfTest::freeResult (std::malloc (10));
            }
        })
        .join();
    // None of the thread's locks appear here, though they use the same section.
    EXPECT_EQ (locks.count(), locksBefore);
    // Starting the thread allocates a little on this one; its hundred do not count here.
    EXPECT_LT (allocations.count() - allocationsBefore, 100u);
}

// Another thread that frees, wakes, waits and sleeps while this one counts adds
// nothing here.
TEST (TestCounters, SeeFreesWaitsAndWakeUpsOfThisThreadOnly)
{
    std::atomic<bool> done{false};
    std::condition_variable condition;
    std::thread other;

    // The thread is started inside the count, so starting it is on this thread while all its loop
    // calls are on the other.
    const auto counts = CounterSelfTest::countsOf (
        [&]
        {
            other = std::thread (
                [&]
                {
                    std::mutex mutex;
                    for (int i = 0; i < 100; ++i)
                    {
                        CounterSelfTest::freeResult (std::malloc (10));
                        condition.notify_all();
                        std::unique_lock<std::mutex> lock (mutex);
                        condition.wait_for (lock, std::chrono::microseconds (10));
                    }
                    done = true;
                });
            // Meanwhile this thread only spins.
            while (!done.load())
            {
            }
        });
    // Joined outside the count, so the join's own wait is not measured.
    other.join();

    // Starting the thread allocates its state here; the thread frees it.
    EXPECT_EQ (counts.frees, 0u);
    // Waits, locks and wake-ups on the other thread, and its condition_variable calls, must all
    // stay at zero here.
    EXPECT_EQ (counts.locks, 0u);
    EXPECT_EQ (counts.waits, 0u);
    EXPECT_EQ (counts.wakeUps, 0u);
    EXPECT_EQ (counts.systemCalls, 0u);
}

TEST (TestCounters, SeeJuceSpinLocksAndTheCallsAMessagePostMakes)
{
    ScopedLockCounter locks;
    juce::SpinLock spin;
    {
        const juce::SpinLock::ScopedLockType lock (spin);
    }
    // A juce::SpinLock counts as one lock, like a pthread lock.
    EXPECT_EQ (locks.count(), 1u);

    const ScopedSystemCallCounter calls;
    const char byte = 0;
    int pipeEnds[2];
    ASSERT_EQ (::pipe (pipeEnds), 0);
    EXPECT_EQ (::write (pipeEnds[1], &byte, 1), 1);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    // Only the write counts: pipe and the two closes made under the same counter are not among the
    // calls it counts.
    EXPECT_EQ (calls.count(), 1u);
}
} // namespace TestSupportTest
