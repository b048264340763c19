#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LockCounter.h"
#include "dsp/CrossoverFir.h"

#include <cmath>
#include <string>
#include <vector>

using namespace Dovrel;

namespace CrossoverFirTest
{
struct DesignCase
{
    const char* name;
    CrossoverFir::Kind kind;
    float sampleRate;
    int firLength;
    float cutoff;
    int slopeMode;
};

const DesignCase designCases[] = {
    {"LowPass24At44k1", CrossoverFir::Kind::lowPass, 44100.0f, 1024, 250.0f, 1},
    {"LowPass12At44k1", CrossoverFir::Kind::lowPass, 44100.0f, 1024, 90.0f, 0},
    {"HighPass24At96k", CrossoverFir::Kind::highPass, 96000.0f, 4096, 2500.0f, 1},
    {"HighPass12At352k8", CrossoverFir::Kind::highPass, 352800.0f, 8192, 7000.0f, 0},
    {"LowPass24At384kNearTheBottom", CrossoverFir::Kind::lowPass, 384000.0f, 16384, 20.0f, 1},
};

class CrossoverFirDesign : public ::testing::TestWithParam<DesignCase>
{
};

/** A filter with a design asked for and taken: offline, planBlock() makes it. */
std::vector<float> quickTaps (const DesignCase& c)
{
    CrossoverFir fir;
    fir.prepare (c.kind, c.sampleRate, c.firLength, 1, 512);
    const auto openings = fir.planBlock (512, false, true);
    EXPECT_EQ (openings.count, 1);
    fir.request (0, c.cutoff, c.slopeMode, false);
    EXPECT_TRUE (fir.designRequested());
    fir.planBlock (512, false, true);
    return fir.getTaps();
}

// The quick design of a moving crossover (FFTW's real FFT) gives the exact design's
// taps (JUCE's complex FFT, as the FIRs have always been designed) up to rounding.
TEST_P (CrossoverFirDesign, QuickDesignMatchesTheExactOne)
{
    const auto& c = GetParam();
    CrossoverFir exact;
    exact.prepare (c.kind, c.sampleRate, c.firLength, 1, 512);
    exact.designNow (c.cutoff, c.slopeMode);
    const auto reference = exact.getTaps();
    const auto quick = quickTaps (c);

    ASSERT_EQ (quick.size(), reference.size());
    float peak = 0.0f;
    for (auto tap : reference)
        peak = std::max (peak, std::abs (tap));
    ASSERT_GT (peak, 1.0e-5f);

    for (size_t k = 0; k < quick.size(); ++k)
        ASSERT_NEAR (quick[k], reference[k], 2.0e-6f * peak) << k;
}

INSTANTIATE_TEST_SUITE_P (CrossoverFir, CrossoverFirDesign, ::testing::ValuesIn (designCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Offline, the block that reaches a due design makes it itself when no worker has:
// the crossfade comes where it is due, without a worker.
TEST (CrossoverFir, OfflineABlockMakesADueDesignItself)
{
    CrossoverFir fir;
    fir.prepare (CrossoverFir::Kind::lowPass, 44100.0f, 1024, 2, 512);
    fir.designNow (200.0f, 1);
    const auto before = fir.getTaps();

    std::vector<float> block (512, 0.0f), out (512);
    auto requested = false;
    for (int n = 0; n < 8; ++n)
    {
        const auto openings = fir.planBlock (512, true, true);
        if (!requested && openings.count > 0)
        {
            fir.request (0, 400.0f, 1, true);
            requested = true;
        }
        for (size_t c = 0; c < 2; ++c)
            fir.convolver (c).process (block.data(), out.data(), 512);
    }

    EXPECT_TRUE (requested);
    EXPECT_EQ (fir.getNumWorkerDesigns(), 0);
    EXPECT_EQ (fir.getNumCrossfades(), 1);
    EXPECT_NE (fir.getTaps(), before);
}

// In real time, a block never makes a design: it goes on with what it has until a
// worker has made it, and never allocates, frees, locks, or waits for or wakes the worker.
TEST (CrossoverFir, InRealTimeABlockNeverDesigns)
{
    CrossoverFir fir;
    fir.prepare (CrossoverFir::Kind::highPass, 48000.0f, 2048, 2, 512);
    fir.designNow (3000.0f, 0);
    std::vector<float> block (512, 0.0f), out (512);

    const ScopedAllocationCounter allocations;
    const ScopedLockCounter synchronisation;
    auto requested = false;
    for (int n = 0; n < 12; ++n)
    {
        const auto openings = fir.planBlock (512, true, false);
        if (!requested && openings.count > 0)
        {
            fir.request (0, 2000.0f, 0, true);
            requested = true;
        }
        for (size_t c = 0; c < 2; ++c)
            fir.convolver (c).process (block.data(), out.data(), 512);
    }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (synchronisation.count(), 0u);
    EXPECT_TRUE (fir.isDesignPending());
    EXPECT_EQ (fir.getNumCrossfades(), 0);

    // The worker comes: the next block takes the design.
    EXPECT_TRUE (fir.designRequested());
    EXPECT_FALSE (fir.isDesignPending());
    fir.planBlock (512, true, false);
    EXPECT_EQ (fir.getNumCrossfades(), 1);
}

// Crossfades left pending when the filter stops playing (linear phase switched off
// while the crossover moves) give way to what is designed while it does not play:
// when it plays again, from silence, it plays that design.
TEST (CrossoverFir, PlaysTheLastDesignAfterItStopsAndStartsAgain)
{
    CrossoverFir fir;
    fir.prepare (CrossoverFir::Kind::lowPass, 44100.0f, 1024, 1, 512);
    fir.designNow (200.0f, 1);

    std::vector<float> block (512, 0.1f), out (512);
    for (int n = 0; n < 6; ++n)
    {
        const auto openings = fir.planBlock (512, true, false);
        if (openings.count > 0)
            fir.request (0, 200.0f + 50.0f * (float) n, 1, false);
        fir.convolver (0).process (block.data(), out.data(), 512);
        fir.designRequested();
    }
    fir.planBlock (512, true, false);
    ASSERT_GE (fir.getNumCrossfades(), 1);
    ASSERT_TRUE (fir.convolver (0).isFading());

    // Not playing now: a design for where the crossover comes to rest goes in at once.
    for (int n = 0; n < 3; ++n)
    {
        const auto openings = fir.planBlock (512, false, false);
        if (openings.count > 0)
            fir.request (0, 500.0f, 1, true);
        fir.designRequested();
    }
    EXPECT_FALSE (fir.isDesignPending());

    // Playing again, from silence: an impulse brings the design's taps, one block late.
    fir.clear();
    CrossoverFir reference;
    reference.prepare (CrossoverFir::Kind::lowPass, 44100.0f, 1024, 1, 512);
    reference.designNow (500.0f, 1);
    EXPECT_EQ (fir.getTaps(), reference.getTaps());

    std::vector<float> impulse (4096, 0.0f), response (4096);
    impulse[0] = 1.0f;
    fir.planBlock (4096, true, false);
    fir.convolver (0).process (impulse.data(), response.data(), 4096);
    const auto& taps = reference.getTaps();
    for (size_t k = 0; k < taps.size(); ++k)
        ASSERT_NEAR (response[1024 + k], taps[k], 1.0e-6f) << k;
}
} // namespace CrossoverFirTest
