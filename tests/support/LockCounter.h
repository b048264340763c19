#pragma once

#include <cstddef>

/** Counts locks taken by the current thread while an instance lives. The test
    programs interpose the pthread mutex, read-write lock and spin lock functions
    (which JUCE's CriticalSection and std::mutex end up in) and wrap juce::SpinLock's
    out-of-line enter() at link time, so JUCE's spin locks count too. */
class ScopedLockCounter
{
public:
    ScopedLockCounter();
    ~ScopedLockCounter();

    std::size_t count() const;

private:
    std::size_t startCount;
    bool wasCounting;
};

/** Counts the system calls through which a thread would wait or tell another
    thread something (write, writev, send, sendto, sendmsg, sched_yield, nanosleep,
    usleep, futex waits through sem_wait) while an instance lives. Posting a message
    to JUCE's message thread writes to its queue's socket, so a post counts here
    as well as its lock does in ScopedLockCounter. */
class ScopedSystemCallCounter
{
public:
    ScopedSystemCallCounter();
    ~ScopedSystemCallCounter();

    std::size_t count() const;

private:
    std::size_t startCount;
    bool wasCounting;
};
