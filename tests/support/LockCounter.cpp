#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local std::size_t locksOnThisThread = 0;
thread_local bool countingOnThisThread = false;

using LockFunction = int (*) (pthread_mutex_t*);

// Looked up lazily without a guarded static, whose guard could itself lock.
LockFunction realLock = nullptr;
LockFunction realTryLock = nullptr;

LockFunction lookUp (LockFunction& cached, const char* name)
{
    if (cached == nullptr)
        cached = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
    return cached;
}
} // namespace

ScopedLockCounter::ScopedLockCounter() : startCount (locksOnThisThread), wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

ScopedLockCounter::~ScopedLockCounter()
{
    countingOnThisThread = wasCounting;
}

std::size_t ScopedLockCounter::count() const
{
    return locksOnThisThread - startCount;
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (countingOnThisThread)
        ++locksOnThisThread;
    return lookUp (realLock, "pthread_mutex_lock") (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (countingOnThisThread)
        ++locksOnThisThread;
    return lookUp (realTryLock, "pthread_mutex_trylock") (mutex);
}
