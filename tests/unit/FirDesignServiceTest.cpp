#include <gtest/gtest.h>

#include "engine/FirDesignService.h"

#include <chrono>
#include <thread>

using namespace Dovrel;

namespace FirDesignServiceTest
{
/** A service of its own (not the process's shared one) and one filter of an engine. */
class FirDesignServiceLife : public ::testing::Test
{
protected:
    FirDesignServiceLife() { fir.prepare (CrossoverFir::Kind::lowPass, 48000.0f, 1024, 2, 512); }

    /** What the audio thread does when the crossover moves: asks for a design. */
    void askForADesign (float cutoff)
    {
        const auto openings = fir.planBlock (512, false, false);
        ASSERT_GE (openings.count, 1);
        fir.request (0, cutoff, 1, false);
        ASSERT_TRUE (fir.isDesignPending());
    }

    /** Waits, for at most ten seconds, until the condition holds. */
    template <typename Condition> static bool eventually (Condition condition)
    {
        for (int i = 0; i < 10000 && !condition(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return condition();
    }

    CrossoverFir fir;
    FirDesignService service;
    FirDesignService::Share share{service};
};

// An idle session in the IIR modes pays no thread at all.
TEST_F (FirDesignServiceLife, StartsNoThreadOutsideLinearPhase)
{
    share.join ({&fir}, false);
    EXPECT_FALSE (service.isRunning());

    share.join ({&fir}, true);
    EXPECT_TRUE (service.isRunning());
}

TEST_F (FirDesignServiceLife, DesignsWhatTheAudioThreadAsksFor)
{
    share.join ({&fir}, true);
    askForADesign (300.0f);
    share.waitUntilIdle();
    EXPECT_FALSE (fir.isDesignPending());
    EXPECT_EQ (fir.getNumWorkerDesigns(), 1);
}

// A design asked for outside linear phase after the thread ended waits for the next
// start, which wake() gives.
TEST_F (FirDesignServiceLife, WakeStartsTheThreadForADesignAskedForAfterItEnded)
{
    share.join ({&fir}, true);
    share.setLinearPhase (false);
    ASSERT_TRUE (eventually ([this] { return !service.isRunning(); })) << "the thread never ends";

    askForADesign (300.0f);
    share.wake();
    EXPECT_TRUE (service.isRunning());
    EXPECT_TRUE (eventually ([this] { return !fir.isDesignPending(); }));
    EXPECT_EQ (fir.getNumWorkerDesigns(), 1);
}

// Once leave() returns, the thread no longer touches the filters, which the engine
// may then free; the last share to leave stops the thread.
TEST_F (FirDesignServiceLife, LeavingLetsTheFiltersGoAtOnce)
{
    share.join ({&fir}, true);
    share.leave();
    EXPECT_FALSE (service.isRunning());

    askForADesign (300.0f);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_TRUE (fir.isDesignPending());
    EXPECT_EQ (fir.getNumWorkerDesigns(), 0);
}

// One thread serves every share, and one share leaving leaves the others served.
TEST_F (FirDesignServiceLife, OneThreadServesEveryShare)
{
    CrossoverFir other;
    other.prepare (CrossoverFir::Kind::highPass, 48000.0f, 1024, 2, 512);
    FirDesignService::Share otherShare{service};
    otherShare.join ({&other}, true);
    share.join ({&fir}, true);
    share.leave();
    EXPECT_TRUE (service.isRunning());

    const auto openings = other.planBlock (512, false, false);
    ASSERT_GE (openings.count, 1);
    other.request (0, 3000.0f, 1, false);
    otherShare.waitUntilIdle();
    EXPECT_EQ (other.getNumWorkerDesigns(), 1);
}
} // namespace FirDesignServiceTest
