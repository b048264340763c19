#include "engine/FirDesignService.h"

#include <algorithm>
#include <chrono>

namespace Dovrel
{
namespace
{
    using Clock = std::chrono::steady_clock;

    // Looks come every millisecond for this long after a design or a wake(), as while a
    // crossover moves, and every restingLook after that. The resting pace matters only
    // for a move the host makes from its audio thread after a rest (the editor's and
    // the host's moves on the message thread wake the thread at once); meanwhile the
    // audio thread keeps playing the FIR it has.
    constexpr auto busySpell = std::chrono::milliseconds (500);
    constexpr auto busyLook = std::chrono::milliseconds (1);
    constexpr auto restingLook = std::chrono::milliseconds (100);

    // With no engine in linear phase and nothing designed for this long, the thread ends.
    constexpr auto idleBeforeEnding = std::chrono::seconds (2);
} // namespace

FirDesignService::~FirDesignService()
{
    const std::lock_guard<std::mutex> lock (lifecycle);
    stopThread();
}

void FirDesignService::Share::join (std::vector<CrossoverFir*> filters, bool inLinearPhase)
{
    leave();
    firs = std::move (filters);
    linearPhase.store (inLinearPhase);
    service.add (*this);
    joined = true;

    if (inLinearPhase)
        service.ensureRunning();
}

void FirDesignService::Share::leave()
{
    if (!joined)
        return;

    service.remove (*this);
    joined = false;
}

void FirDesignService::Share::wake()
{
    if (!joined)
        return;

    if (!service.threadRuns.load())
        service.ensureRunning();

    // Without the mutex, which the thread holds while it designs: a wake that comes
    // just before the thread waits is seen only at its next look.
    service.woken.store (true);
    service.wakeUp.notify_all();
}

bool FirDesignService::Share::isDesignPending() const noexcept
{
    return std::any_of (firs.begin(), firs.end(), [] (const CrossoverFir* fir) { return fir->isDesignPending(); });
}

void FirDesignService::Share::waitUntilIdle()
{
    // Woken again on every look: the thread may have ended just before a request came.
    for (wake(); joined && !paused.load() && isDesignPending(); wake())
        std::this_thread::sleep_for (std::chrono::microseconds (100));
}

void FirDesignService::add (Share& share)
{
    const std::lock_guard<std::mutex> lifecycleLock (lifecycle);
    const std::lock_guard<std::mutex> lock (mutex);
    shares.push_back (&share);
}

void FirDesignService::remove (Share& share)
{
    const std::lock_guard<std::mutex> lifecycleLock (lifecycle);

    {
        // Taken while the thread waits, or once it has finished its look: from here on
        // it cannot reach this share's filters.
        const std::lock_guard<std::mutex> lock (mutex);
        shares.erase (std::remove (shares.begin(), shares.end(), &share), shares.end());
        if (!shares.empty())
            return;
    }

    stopThread();
}

void FirDesignService::ensureRunning()
{
    const std::lock_guard<std::mutex> lifecycleLock (lifecycle);
    if (threadRuns.load())
        return;

    // A thread that ended on its own is joined before the next one starts.
    if (thread.joinable())
        thread.join();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (shares.empty())
            return;
        stopping = false;
    }

    threadRuns.store (true);
    thread = std::thread ([this] { run(); });
}

void FirDesignService::stopThread()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    wakeUp.notify_all();

    if (thread.joinable())
        thread.join();

    threadRuns.store (false);
}

void FirDesignService::run()
{
    auto lastDesign = Clock::now();
    std::unique_lock<std::mutex> lock (mutex);

    while (!stopping)
    {
        if (woken.exchange (false))
            lastDesign = Clock::now();

        auto designed = false, anyLinearPhase = false;
        for (auto* share : shares)
        {
            anyLinearPhase = anyLinearPhase || share->linearPhase.load (std::memory_order_relaxed);
            if (!share->paused.load())
                for (auto* fir : share->firs)
                    designed = fir->designRequested() || designed;
        }

        const auto now = Clock::now();
        if (designed)
        {
            lastDesign = now;
            continue;
        }

        if (!anyLinearPhase && now - lastDesign > idleBeforeEnding)
            break;

        wakeUp.wait_for (lock, now - lastDesign < busySpell ? busyLook : restingLook,
                         [this] { return stopping || woken.load(); });
    }

    threadRuns.store (false);
}
} // namespace Dovrel
