#include "LockCounter.h"

#include <cstdarg>
#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace
{
// Plain thread-locals without constructors: reading them never allocates.
thread_local std::size_t locksOnThisThread = 0;
thread_local std::size_t waitsOnThisThread = 0;
thread_local std::size_t wakeUpsOnThisThread = 0;
thread_local std::size_t callsOnThisThread = 0;
thread_local bool countingLocksOnThisThread = false;
thread_local bool countingCallsOnThisThread = false;

enum class Kind
{
    lock,
    wait,
    wakeUp,
    call
};

// Waits and wake-ups belong to both counters; locks and the other calls to one each.
void countOne (Kind kind) noexcept
{
    const auto eitherCounting = countingLocksOnThisThread || countingCallsOnThisThread;
    switch (kind)
    {
    case Kind::lock:
        if (countingLocksOnThisThread)
            ++locksOnThisThread;
        break;
    case Kind::wait:
        if (eitherCounting)
            ++waitsOnThisThread;
        break;
    case Kind::wakeUp:
        if (eitherCounting)
            ++wakeUpsOnThisThread;
        break;
    case Kind::call:
        if (countingCallsOnThisThread)
            ++callsOnThisThread;
        break;
    }
}

// A plain pointer per function, zero-initialised data without a guard, which could
// itself lock.
template <typename Function> Function lookUp (Function& cached, const char* name) noexcept
{
    if (cached == nullptr)
        cached = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    return cached;
}

// What a call through syscall() is: a futex operation waits, wakes or locks; any other
// number is a system call of its own.
Kind kindOfSystemCall (long number, long futexOperation) noexcept
{
#ifdef SYS_futex_waitv
    if (number == SYS_futex_waitv)
        return Kind::wait;
#endif
    if (number != SYS_futex)
        return Kind::call;

    // The operation is an int, passed on as a long whose upper half means nothing.
    switch (static_cast<int> (futexOperation) & FUTEX_CMD_MASK)
    {
    case FUTEX_WAIT:
    case FUTEX_WAIT_BITSET:
    case FUTEX_WAIT_REQUEUE_PI:
        return Kind::wait;
    case FUTEX_WAKE:
    case FUTEX_WAKE_OP:
    case FUTEX_WAKE_BITSET:
    case FUTEX_REQUEUE:
    case FUTEX_CMP_REQUEUE:
    case FUTEX_CMP_REQUEUE_PI:
    case FUTEX_UNLOCK_PI:
        return Kind::wakeUp;
    case FUTEX_LOCK_PI:
    case FUTEX_TRYLOCK_PI:
#ifdef FUTEX_LOCK_PI2
    case FUTEX_LOCK_PI2:
#endif
        return Kind::lock;
    default:
        return Kind::call;
    }
}
} // namespace

// Every interposed C function but syscall(): how a call counts, its return type, name,
// parameters and the arguments passed on to the real one.
#define DOVREL_INTERPOSED_FUNCTIONS(X)                                                                                 \
    X (lock, int, pthread_mutex_lock, (pthread_mutex_t * m), (m))                                                      \
    X (lock, int, pthread_mutex_trylock, (pthread_mutex_t * m), (m))                                                   \
    X (lock, int, pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t))                           \
    X (lock, int, pthread_mutex_clocklock, (pthread_mutex_t * m, clockid_t c, const timespec* t), (m, c, t))           \
    X (lock, int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))                                                  \
    X (lock, int, pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), (l))                                               \
    X (lock, int, pthread_rwlock_timedrdlock, (pthread_rwlock_t * l, const timespec* t), (l, t))                       \
    X (lock, int, pthread_rwlock_clockrdlock, (pthread_rwlock_t * l, clockid_t c, const timespec* t), (l, c, t))       \
    X (lock, int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))                                                  \
    X (lock, int, pthread_rwlock_trywrlock, (pthread_rwlock_t * l), (l))                                               \
    X (lock, int, pthread_rwlock_timedwrlock, (pthread_rwlock_t * l, const timespec* t), (l, t))                       \
    X (lock, int, pthread_rwlock_clockwrlock, (pthread_rwlock_t * l, clockid_t c, const timespec* t), (l, c, t))       \
    X (lock, int, pthread_spin_lock, (pthread_spinlock_t * l), (l))                                                    \
    X (lock, int, pthread_spin_trylock, (pthread_spinlock_t * l), (l))                                                 \
    X (wait, int, pthread_cond_wait, (pthread_cond_t * v, pthread_mutex_t * m), (v, m))                                \
    X (wait, int, pthread_cond_timedwait, (pthread_cond_t * v, pthread_mutex_t * m, const timespec* t), (v, m, t))     \
    X (wait, int, pthread_cond_clockwait, (pthread_cond_t * v, pthread_mutex_t * m, clockid_t c, const timespec* t),   \
       (v, m, c, t))                                                                                                   \
    X (wait, int, sem_wait, (sem_t * s), (s))                                                                          \
    X (wait, int, sem_trywait, (sem_t * s), (s))                                                                       \
    X (wait, int, sem_timedwait, (sem_t * s, const timespec* t), (s, t))                                               \
    X (wait, int, sem_clockwait, (sem_t * s, clockid_t c, const timespec* t), (s, c, t))                               \
    X (wait, int, nanosleep, (const timespec* t, timespec* left), (t, left))                                           \
    X (wait, int, clock_nanosleep, (clockid_t c, int flags, const timespec* t, timespec* left), (c, flags, t, left))   \
    X (wait, int, usleep, (useconds_t t), (t))                                                                         \
    X (wait, unsigned int, sleep, (unsigned int seconds), (seconds))                                                   \
    X (wakeUp, int, pthread_cond_signal, (pthread_cond_t * v), (v))                                                    \
    X (wakeUp, int, pthread_cond_broadcast, (pthread_cond_t * v), (v))                                                 \
    X (wakeUp, int, sem_post, (sem_t * s), (s))                                                                        \
    X (call, ssize_t, write, (int fd, const void* data, size_t size), (fd, data, size))                                \
    X (call, ssize_t, writev, (int fd, const struct iovec* v, int n), (fd, v, n))                                      \
    X (call, ssize_t, send, (int fd, const void* data, size_t size, int flags), (fd, data, size, flags))               \
    X (call, ssize_t, sendto,                                                                                          \
       (int fd, const void* data, size_t size, int flags, const struct sockaddr* to, socklen_t length),                \
       (fd, data, size, flags, to, length))                                                                            \
    X (call, ssize_t, sendmsg, (int fd, const struct msghdr* message, int flags), (fd, message, flags))                \
    X (call, int, sched_yield, (), ())

#define DOVREL_REAL_FUNCTION(kind, returnType, name, parameters, arguments)                                            \
    returnType (*real_##name) parameters = nullptr;
#define DOVREL_LOOK_UP(kind, returnType, name, parameters, arguments) lookUp (real_##name, #name);
#define DOVREL_INTERPOSE(kind, returnType, name, parameters, arguments)                                                \
    extern "C" returnType name parameters                                                                              \
    {                                                                                                                  \
        countOne (Kind::kind);                                                                                         \
        return lookUp (real_##name, #name) arguments;                                                                  \
    }
#define DOVREL_NAME(kind, returnType, name, parameters, arguments) #name,

namespace
{
DOVREL_INTERPOSED_FUNCTIONS (DOVREL_REAL_FUNCTION)

using SystemCall = long (*) (long, ...);
SystemCall realSyscall = nullptr;

bool lookUpEveryRealFunction() noexcept
{
    DOVREL_INTERPOSED_FUNCTIONS (DOVREL_LOOK_UP)
    lookUp (realSyscall, "syscall");
    return true;
}

// At start, so that no count runs the dynamic linker (which allocates and locks) on
// the thread under test; a call that comes before this initialiser looks its own up.
[[maybe_unused]] const bool realFunctionsFound = lookUpEveryRealFunction();
} // namespace

DOVREL_INTERPOSED_FUNCTIONS (DOVREL_INTERPOSE)

// Passed on with the six arguments a system call takes at most: the kernel reads only
// those the call has, and so does the real syscall(). Reading the ones a caller did
// not pass touches its stack frame, which AddressSanitizer must not take for a fault.
extern "C" __attribute__ ((no_sanitize_address)) long syscall (long number, ...) noexcept
{
    long a[6];
    va_list list;
    va_start (list, number);
    for (auto& argument : a)
        argument = va_arg (list, long);
    va_end (list);

    countOne (kindOfSystemCall (number, a[1]));
    return lookUp (realSyscall, "syscall") (number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

// juce::SpinLock::enter() is out of line in juce_core; the test programs link with
// --wrap for its symbol, so every call from another translation unit lands here.
extern "C" void __real__ZNK4juce8SpinLock5enterEv (const void* spinLock);

extern "C" void __wrap__ZNK4juce8SpinLock5enterEv (const void* spinLock)
{
    countOne (Kind::lock);
    __real__ZNK4juce8SpinLock5enterEv (spinLock);
}

std::vector<std::string> interposedSynchronisationFunctions()
{
    return {DOVREL_INTERPOSED_FUNCTIONS (DOVREL_NAME) "syscall", "juce::SpinLock::enter"};
}

#undef DOVREL_NAME
#undef DOVREL_INTERPOSE
#undef DOVREL_LOOK_UP
#undef DOVREL_REAL_FUNCTION
#undef DOVREL_INTERPOSED_FUNCTIONS

ScopedLockCounter::ScopedLockCounter()
    : startLocks (locksOnThisThread),
      startWaits (waitsOnThisThread),
      startWakeUps (wakeUpsOnThisThread),
      wasCounting (countingLocksOnThisThread)
{
    countingLocksOnThisThread = true;
}

ScopedLockCounter::~ScopedLockCounter()
{
    countingLocksOnThisThread = wasCounting;
}

std::size_t ScopedLockCounter::count() const
{
    return locks() + waits() + wakeUps();
}

std::size_t ScopedLockCounter::locks() const
{
    return locksOnThisThread - startLocks;
}

std::size_t ScopedLockCounter::waits() const
{
    return waitsOnThisThread - startWaits;
}

std::size_t ScopedLockCounter::wakeUps() const
{
    return wakeUpsOnThisThread - startWakeUps;
}

ScopedSystemCallCounter::ScopedSystemCallCounter()
    : startCalls (callsOnThisThread),
      startWaits (waitsOnThisThread),
      startWakeUps (wakeUpsOnThisThread),
      wasCounting (countingCallsOnThisThread)
{
    countingCallsOnThisThread = true;
}

ScopedSystemCallCounter::~ScopedSystemCallCounter()
{
    countingCallsOnThisThread = wasCounting;
}

std::size_t ScopedSystemCallCounter::count() const
{
    return (callsOnThisThread - startCalls) + (waitsOnThisThread - startWaits) + (wakeUpsOnThisThread - startWakeUps);
}
