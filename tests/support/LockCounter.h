#pragma once

#include <cstddef>
#include <string>
#include <vector>

/** Counts, for the current thread while an instance lives, every way it can hold up
    or hand over to another thread: locks taken, waits and wake-ups.

    - Locks: the pthread mutex (lock, trylock, timedlock, clocklock), read-write lock
      (rdlock, wrlock and their try, timed and clock forms) and spin lock functions,
      which JUCE's CriticalSection, std::mutex, std::timed_mutex and std::shared_mutex
      end in, and juce::SpinLock's out-of-line enter(), wrapped at link time.
    - Waits: condition-variable waits (wait, timedwait, clockwait), semaphore waits
      (sem_wait, sem_trywait, sem_timedwait, sem_clockwait), sleeps (nanosleep,
      clock_nanosleep, usleep, sleep) and futex waits made through syscall(), where
      std::atomic::wait and std::counting_semaphore::acquire go in libstdc++.
    - Wake-ups: pthread_cond_signal and pthread_cond_broadcast (behind
      std::condition_variable::notify_* and juce::WaitableEvent::signal), sem_post, and
      futex wakes made through syscall() (std::atomic::notify_*,
      std::counting_semaphore::release). std::atomic's notify makes its futex call only
      while some thread waits on it; every other wake-up counts whether or not a thread
      waits.

    Use: construct one on the thread under test around the calls, then assert
    count() == 0; locks(), waits() and wakeUps() tell them apart when it is not. The
    real functions are looked up once at start, so a count never runs the dynamic
    linker on the thread under test. The interposers bypass a sanitizer's own
    interceptors of the same functions: keep this file out of ThreadSanitizer
    programs. */
class ScopedLockCounter
{
public:
    ScopedLockCounter();
    ~ScopedLockCounter();

    /** Locks, waits and wake-ups made on this thread since construction. */
    std::size_t count() const;

    std::size_t locks() const;
    std::size_t waits() const;
    std::size_t wakeUps() const;

private:
    std::size_t startLocks, startWaits, startWakeUps;
    bool wasCounting;
};

/** Counts the calls through which the current thread enters, or may enter, the
    kernel while an instance lives: every wait and wake-up that ScopedLockCounter
    counts, and write, writev, send, sendto, sendmsg, sched_yield and any other
    system call made through syscall(). Posting a message to JUCE's message thread
    writes to its queue's socket, so a post counts here as well as its lock does in
    ScopedLockCounter. Assert count() == 0 on the thread under test. */
class ScopedSystemCallCounter
{
public:
    ScopedSystemCallCounter();
    ~ScopedSystemCallCounter();

    std::size_t count() const;

private:
    std::size_t startCalls, startWaits, startWakeUps;
    bool wasCounting;
};

/** The names of the functions these counters interpose (juce::SpinLock's enter() as
    "juce::SpinLock::enter"), so that their self-test can show a case for each. */
std::vector<std::string> interposedSynchronisationFunctions();
