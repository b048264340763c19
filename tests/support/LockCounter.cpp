#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace
{
thread_local std::size_t locksOnThisThread = 0;
thread_local bool countingLocksOnThisThread = false;
thread_local std::size_t callsOnThisThread = 0;
thread_local bool countingCallsOnThisThread = false;

void countLock() noexcept
{
    if (countingLocksOnThisThread)
        ++locksOnThisThread;
}

void countCall() noexcept
{
    if (countingCallsOnThisThread)
        ++callsOnThisThread;
}

// Looked up lazily without a guarded static, whose guard could itself lock.
template <typename Function> Function lookUp (Function& cached, const char* name)
{
    if (cached == nullptr)
        cached = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    return cached;
}

#define DOVREL_FORWARD(counter, returnType, name, parameters, arguments)                                               \
    extern "C" returnType name parameters                                                                              \
    {                                                                                                                  \
        counter();                                                                                                     \
        static returnType (*real) parameters = nullptr;                                                                \
        return lookUp (real, #name) arguments;                                                                         \
    }
} // namespace

ScopedLockCounter::ScopedLockCounter() : startCount (locksOnThisThread), wasCounting (countingLocksOnThisThread)
{
    countingLocksOnThisThread = true;
}

ScopedLockCounter::~ScopedLockCounter()
{
    countingLocksOnThisThread = wasCounting;
}

std::size_t ScopedLockCounter::count() const
{
    return locksOnThisThread - startCount;
}

ScopedSystemCallCounter::ScopedSystemCallCounter()
    : startCount (callsOnThisThread), wasCounting (countingCallsOnThisThread)
{
    countingCallsOnThisThread = true;
}

ScopedSystemCallCounter::~ScopedSystemCallCounter()
{
    countingCallsOnThisThread = wasCounting;
}

std::size_t ScopedSystemCallCounter::count() const
{
    return callsOnThisThread - startCount;
}

// Static function pointers of trivial type need no guard: they are plain zero-initialised data.
DOVREL_FORWARD (countLock, int, pthread_mutex_lock, (pthread_mutex_t * m), (m))
DOVREL_FORWARD (countLock, int, pthread_mutex_trylock, (pthread_mutex_t * m), (m))
DOVREL_FORWARD (countLock, int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
DOVREL_FORWARD (countLock, int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
DOVREL_FORWARD (countLock, int, pthread_spin_lock, (pthread_spinlock_t * l), (l))
DOVREL_FORWARD (countLock, int, pthread_spin_trylock, (pthread_spinlock_t * l), (l))

DOVREL_FORWARD (countCall, ssize_t, write, (int fd, const void* data, size_t size), (fd, data, size))
DOVREL_FORWARD (countCall, ssize_t, writev, (int fd, const struct iovec* v, int n), (fd, v, n))
DOVREL_FORWARD (countCall, ssize_t, send, (int fd, const void* data, size_t size, int flags), (fd, data, size, flags))
DOVREL_FORWARD (countCall, ssize_t, sendto,
                (int fd, const void* data, size_t size, int flags, const struct sockaddr* to, socklen_t length),
                (fd, data, size, flags, to, length))
DOVREL_FORWARD (countCall, ssize_t, sendmsg, (int fd, const struct msghdr* message, int flags), (fd, message, flags))
DOVREL_FORWARD (countCall, int, sched_yield, (), ())
DOVREL_FORWARD (countCall, int, nanosleep, (const struct timespec* t, struct timespec* left), (t, left))
DOVREL_FORWARD (countCall, int, usleep, (useconds_t t), (t))
DOVREL_FORWARD (countCall, int, sem_wait, (sem_t * s), (s))

// juce::SpinLock::enter() is out of line in juce_core; the test programs link with
// --wrap for its symbol, so every call from another translation unit lands here.
extern "C" void __real__ZNK4juce8SpinLock5enterEv (const void* spinLock);

extern "C" void __wrap__ZNK4juce8SpinLock5enterEv (const void* spinLock)
{
    countLock();
    __real__ZNK4juce8SpinLock5enterEv (spinLock);
}
