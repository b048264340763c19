#pragma once

#include "dsp/CrossoverFir.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Dovrel
{
/** The one thread of the process that designs the linear-phase crossovers' FIRs of
    every engine while audio plays (see CrossoverFir). Engines share it through
    juce::SharedResourcePointer; each one joins with its filters (a Share) while it is
    prepared.

    The audio thread only writes requests into the filters; it never wakes this
    thread, which would take a system call. So the thread looks for requests itself,
    at one pace for the whole process, however many engines there are: every
    millisecond while designs come in, every twenty once it has had nothing to do for
    a while. A request is due one host block or more after it is made, and the audio
    thread goes on with the old FIR as long as a design is late, so a late look costs
    nothing but the delay.

    The thread runs only while an engine may need it: an engine that joins in linear
    phase starts it, and so does wake(), which the message thread calls while an
    engine plays in linear phase (and tests and tools call before they wait). Once no
    engine has been in linear phase for a while and nothing was designed, the thread
    ends; a design asked for then (for a crossover at rest, outside linear phase)
    waits for the next start. A share that leaves is let go at once: the thread waits
    on a condition variable, never in a sleep, and leaving waits only for a design
    under way. */
class FirDesignService
{
public:
    FirDesignService() = default;
    ~FirDesignService();

    /** An engine's part of the service: its filters, which the thread serves while
        the share has joined. */
    class Share
    {
    public:
        explicit Share (FirDesignService& serviceToJoin) noexcept : service (serviceToJoin) {}
        ~Share() { leave(); }

        /** Joins with these filters, which must outlive the share or the next leave();
            starts the service's thread when the engine plays in linear phase. Not for
            the audio thread. Allocates. */
        void join (std::vector<CrossoverFir*> filters, bool inLinearPhase);

        /** Leaves without waiting out the thread's pace: when it returns, the thread
            no longer touches the filters (a design under way is finished first). Not
            for the audio thread. */
        void leave();

        /** On the audio thread, once per block: whether the engine plays in linear
            phase, for the thread's pace. Never locks or makes a system call. */
        void setLinearPhase (bool inLinearPhase) noexcept
        {
            linearPhase.store (inLinearPhase, std::memory_order_relaxed);
        }

        /** Starts the service's thread if it is not running, and has it look at once
            and then often for a while: a crossover may be about to move. For the
            message thread, tests and tools; never the audio thread. */
        void wake();

        /** Holds the thread's work on this share (for tests that need a design to be late). */
        void setPaused (bool shouldPause) noexcept { paused.store (shouldPause); }

        /** Waits until no filter of the share has a design asked for and not
            finished: for tests and tools between blocks, never on the audio thread. */
        void waitUntilIdle();

        bool hasJoined() const noexcept { return joined; }

    private:
        friend class FirDesignService;

        bool isDesignPending() const noexcept;

        FirDesignService& service;
        std::vector<CrossoverFir*> firs;
        std::atomic<bool> paused{false}, linearPhase{false};
        bool joined = false;

        JUCE_DECLARE_NON_COPYABLE (Share)
    };

    /** Whether the thread runs now (for tests and measurements). */
    bool isRunning() const noexcept { return threadRuns.load(); }

private:
    void add (Share& share);
    void remove (Share& share);
    void ensureRunning();
    /** Joins a thread that has ended, or ends the running one; lifecycle is held. */
    void stopThread();
    void run();

    // Held while the thread starts or stops, and while shares join or leave.
    std::mutex lifecycle;

    // Held by the thread while it looks through the shares: whoever takes it knows
    // the thread is not touching any filter.
    std::mutex mutex;
    std::condition_variable wakeUp;
    std::vector<Share*> shares;
    bool stopping = false;
    std::atomic<bool> woken{false};

    std::thread thread;
    std::atomic<bool> threadRuns{false};

    JUCE_DECLARE_NON_COPYABLE (FirDesignService)
};
} // namespace Dovrel
