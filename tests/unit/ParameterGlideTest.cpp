/*
 * Tests ParameterGlide, which after prepare turns a target, set once per block, into per-sample
 * values through fill, fillMoving and fillRelative. The glide helper drives one glide over blocks
 * of chosen sizes and reads the target from an automation curve at each block start. That lets
 * runs with different block sizes be compared sample by sample. Other tests check that a held
 * target comes out exact, that a jump rises without steps and settles exactly, that setSampleRate
 * ends a glide, and that nothing allocates or locks after prepare.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LockCounter.h"
#include "engine/ParameterGlide.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Dovrel;

namespace ParameterGlideTest
{
// The rate most tests prepare with, and the helper's default.
constexpr double rate = 48000.0;

/** The glide's output for a value per block: value (block start) in blocks of the given sizes. */
std::vector<float> glide (std::function<float (int)> value, int total, std::function<int (int)> blockSize, float start,
                          double sampleRate = rate)
{
    ParameterGlide g;
    g.prepare (sampleRate, sampleRate, 4096);
    // Jumping to the curve's first value makes the output begin on the automation itself instead
    // of gliding in from another value.
    g.setTarget (start);
    g.jumpToTarget();

    std::vector<float> out;
    for (int position = 0, index = 0; position < total; ++index)
    {
        // The last block is cut short so the output holds exactly total samples.
        const auto size = std::min (blockSize (index), total - position);
        // The target is read only at the block's first sample, as a host would set it once per
        // block.
        g.setTarget (value (position));
        const auto* values = g.fill (size);
        out.insert (out.end(), values, values + size);
        position += size;
    }
    return out;
}

/** Automation made of straight lines between corners at multiples of 512 samples. */
struct Automation
{
    const char* name;
    std::function<float (int)> value;
};

// Every corner lies on a multiple of 512, and each block pattern below starts a block there:
// "uneven" starts at 0, 64, 512, 1024, 1088, 1536, 2048 and so on. The last curve climbs past 1,
// up to 13 by sample 24576.
const Automation automations[] = {
    {"ramp up",
     [] (int n) { return n < 2048 ? 0.2f : (n < 2048 + 16384 ? 0.2f + 0.6f * (float) (n - 2048) / 16384.0f : 0.8f); }},
    {"ramp down", [] (int n) { return n < 1024 ? 1.0f : std::max (0.0f, 1.0f - (float) (n - 1024) / 8192.0f); }},
    {"up and down", [] (int n) { return 0.5f + 0.3f * std::abs ((float) (n % 8192) / 4096.0f - 1.0f); }},
    {"ramp, hold, ramp",
     [] (int n) { return n < 4096 ? (float) n / 4096.0f : (n < 12288 ? 1.0f : 1.0f + (float) (n - 12288) / 1024.0f); }},
};

// Automation that changes course only where both hosts start a block comes out the
// same, whatever the block sizes up to the glide's delay.
TEST (ParameterGlide, GivesTheSameValuesForEveryBlockSize)
{
    constexpr int total = 24576;
    for (const auto& a : automations)
    {
        const auto reference = glide (
            a.value, total, [] (int) { return 512; }, a.value (0));
        const std::pair<const char*, std::function<int (int)>> sizes[] = {
            {"32", [] (int) { return 32; }},
            {"1", [] (int) { return 1; }},
            {"128 and 384", [] (int i) { return i % 2 == 0 ? 128 : 384; }},
            {"uneven", [] (int i) { return i % 3 == 0 ? 64 : (i % 3 == 1 ? 448 : 512); }},
        };

        for (const auto& [name, size] : sizes)
        {
            const auto other = glide (a.value, total, size, a.value (0));
            // The tolerance turns relative above 1 because the last curve reaches 13.
            for (size_t n = 0; n < reference.size(); ++n)
                ASSERT_NEAR (other[n], reference[n], 1.0e-6f * std::max (1.0f, std::abs (reference[n])))
                    << a.name << ", blocks " << name << ", sample " << n;
        }
    }
}

TEST (ParameterGlide, AtRestGivesExactlyTheTarget)
{
    ParameterGlide g;
    g.prepare (rate, rate, 512);
    g.setTarget (0.3f);
    g.jumpToTarget();

    for (int block = 0; block < 10; ++block)
    {
        g.setTarget (0.3f);
        EXPECT_FALSE (g.isGliding());
        const auto* values = g.fill (512);
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (values[n], 0.3f);
        // At rest fillMoving returns nullptr instead of a buffer, and fillRelative gives 1 for
        // every sample.
        EXPECT_EQ (g.fillMoving (512), nullptr);
        const auto* relative = g.fillRelative (512);
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (relative[n], 1.0f);
    }
}

// A jump glides: nothing moves before the delay, nothing steps, and the glide ends
// exactly on the new value once the delay, the block and the averaging have passed.
TEST (ParameterGlide, AJumpGlidesAndEndsExactly)
{
    // Each block size divides 4096, so the change always lands on a block start.
    for (const int block : {1, 32, 512, 2048})
    {
        ParameterGlide g;
        g.prepare (rate, rate, 4096);
        g.setTarget (1.0f);
        g.jumpToTarget();
        const auto delay = g.getDelaySamples(), length = g.getLengthSamples();

        constexpr int change = 4096;
        std::vector<float> out;
        for (int position = 0; position < 4 * change; position += block)
        {
            g.setTarget (position < change ? 1.0f : 2.0f);
            const auto* values = g.fill (block);
            out.insert (out.end(), values, values + block);
        }

        // The line starts where the last block before the change placed its value.
        for (int n = 0; n <= std::max (change, change - block + delay); ++n)
            ASSERT_EQ (out[(size_t) n], 1.0f) << "block " << block << ", sample " << n;

        // A rise of 1 spread over length samples allows at most 1 / length per sample, with 0.1%
        // slack for rounding.
        const auto steepest = 1.0f / (float) length;
        for (size_t n = 1; n < out.size(); ++n)
        {
            ASSERT_LE (std::abs (out[n] - out[n - 1]), steepest * 1.001f) << "block " << block << ", sample " << n;
            ASSERT_GE (out[n], out[n - 1]) << "block " << block << ", sample " << n;
        }

        // With 512-sample blocks, for example, the output must be exactly 2 from 4096 + delay +
        // 512 + length onward.
        const auto settled = change + delay + block + length;
        for (size_t n = (size_t) settled; n < out.size(); ++n)
            ASSERT_EQ (out[n], 2.0f) << "block " << block << ", sample " << n;
        EXPECT_FALSE (g.isGliding());
    }
}

TEST (ParameterGlide, ANewRateEndsTheGlide)
{
    ParameterGlide g;
    // The second rate is eight times the first, the rate setSampleRate switches to below.
    g.prepare (rate, 8.0 * rate, 4096);
    g.setTarget (0.0f);
    g.jumpToTarget();
    g.setTarget (1.0f);
    g.fill (100);
    EXPECT_TRUE (g.isGliding());

    // Changing the rate mid-glide jumps to the target: the length is recomputed for 384 kHz and
    // every later value is exactly 1.
    g.setSampleRate (8.0 * rate);
    EXPECT_FALSE (g.isGliding());
    EXPECT_EQ (g.getLengthSamples(), (int) std::lround (ParameterGlide::lengthSeconds * 8.0 * rate));
    const auto* values = g.fill (4096);
    for (int n = 0; n < 4096; ++n)
        ASSERT_EQ (values[n], 1.0f);
}

TEST (ParameterGlide, NeverAllocatesAfterPreparation)
{
    ParameterGlide g;
    g.prepare (rate, 8.0 * rate, 4096);

    // The counters start after prepare, so only setTarget, fill and the rate change are counted;
    // block sizes 1 + (block × 37) % 4096 stay within 1..4096, the prepared maximum.
    ScopedAllocationCounter allocations;
    const ScopedLockCounter synchronisation;
    for (int block = 0; block < 200; ++block)
    {
        g.setTarget ((float) (block % 7));
        g.fill (1 + (block * 37) % 4096);
        if (block == 100)
            g.setSampleRate (8.0 * rate);
    }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (synchronisation.count(), 0u);
}
} // namespace ParameterGlideTest
