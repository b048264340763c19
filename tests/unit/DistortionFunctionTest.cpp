/*
 * Tests the distortion curve tables and their lookup. Each curve's entries 0 to 500 sample the
 * inputs -5 to 5, fifty entries per unit, and valueAt interpolates linearly between neighbouring
 * entries and clamps to the end entries outside that range. Small helpers turn inputs into entry
 * indices and check slopes and extrema over entry ranges. The shape tests compare every curve in
 * list order against reference outputs, symmetry and end behaviour. A fixture then fills a table
 * with its own indices so that each lookup returns the exact position it read.
 */
#include "dsp/DistortionFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Dovrel;

using namespace DistortionCurves;

namespace DistortionFunctionTest
{
// With fifty entries per unit, entry 0 is input -5, entry 250 is input 0 and entry 500 is input 5.
constexpr int zeroEntry = 250; // entry of input 0
constexpr int entriesPerUnit = 50;

// Rounds to the nearest entry: entryOf (0.7) = 250 + 35 = 285 and entryOf (-0.6) = 250 - 30 = 220.
int entryOf (float x)
{
    return zeroEntry + (int) std::lround (x * (float) entriesPerUnit);
}

float entry (const DistortionFunction& curve, int index)
{
    // The index is used as given, so callers keep it within 0 to 500. Helpers that read i - 1 or i
    // + 1 therefore need first >= 1, and last <= 499 or 500.
    return curve.values[(size_t) index];
}

std::string nameOf (const DistortionFunction& curve)
{
    // The names follow the order of allDistortionFunctions, so index n names list entry n. A curve
    // not in the list gives "unknown".
    const char* names[] = {"clip", "plain", "razor", "neatFold", "dented", "fat", "circle"};
    for (size_t n = 0; n < allDistortionFunctions.size(); ++n)
        if (allDistortionFunctions[n] == &curve)
            return names[n];
    return "unknown";
}

/** Local extrema among the entries first ... last (inclusive), each compared with its neighbours. */
int countLocalExtrema (const DistortionFunction& curve, int first, int last)
{
    // An entry counts only when the slopes on either side have opposite signs. A flat neighbour
    // makes the product zero, so plateaus are not counted.
    int count = 0;
    for (int i = first; i <= last; ++i)
        if ((entry (curve, i) - entry (curve, i - 1)) * (entry (curve, i + 1) - entry (curve, i)) < 0.0f)
            ++count;
    return count;
}

bool isNonDecreasing (const DistortionFunction& curve, int first, int last)
{
    // Equal neighbours pass, which clip's flat ends beyond ±1 need.
    for (int i = first; i < last; ++i)
        if (entry (curve, i + 1) < entry (curve, i))
            return false;
    return true;
}

bool isStrictly (bool rising, const DistortionFunction& curve, int first, int last)
{
    for (int i = first; i < last; ++i)
        if (rising ? entry (curve, i + 1) <= entry (curve, i) : entry (curve, i + 1) >= entry (curve, i))
            return false;
    return true;
}

TEST (DistortionFunctionList, HoldsTheSevenCurvesInTypeOrderWithTheirGains)
{
    struct Expected
    {
        const DistortionFunction* curve;
        float gainAtMinDrive, gainAtMaxDrive;
    };
    // Each curve's expected gains at minimum and maximum drive, listed in the same order as
    // allDistortionFunctions.
    const Expected expected[] = {{&clip, 1.0f, 0.2f},          {&plain, 0.643f, 0.209f},  {&razor, 0.462f, 0.198f},
                                 {&neatFold, 0.259f, 0.0918f}, {&dented, 0.214f, 0.182f}, {&fat, 0.22f, 0.187f},
                                 {&circle, 0.679f, 0.316f}};

    static_assert (totalNumDistortionFunctions == 7, "the type parameter's display depends on it");
    ASSERT_EQ (allDistortionFunctions.size(), std::size (expected));
    // Seven curves leave six steps across the normalised type range, so one curve occupies 1/6 of
    // it.
    EXPECT_FLOAT_EQ (oneFunctionNormalizedSpace, 1.0f / 6.0f);

    for (size_t n = 0; n < std::size (expected); ++n)
    {
        SCOPED_TRACE (n);
        EXPECT_EQ (allDistortionFunctions[n], expected[n].curve);
        EXPECT_FLOAT_EQ (expected[n].curve->gainAtMinDrive, expected[n].gainAtMinDrive);
        EXPECT_FLOAT_EQ (expected[n].curve->gainAtMaxDrive, expected[n].gainAtMaxDrive);
    }
}

TEST (DistortionFunctionShapes, MatchTheReferenceOutputsOnThePositiveSide)
{
    // Columns in list order: clip, plain, razor, neatFold, dented, fat, circle.
    struct Row
    {
        float x;
        float expected[7];
    };
    // Only positive inputs are listed here; the odd-symmetry test covers the negative side for all
    // curves except dented. neatFold's column swings through -2 between 2 and 4.
    const Row rows[] = {
        {0.02f, {0.0200f, 0.0334f, 0.0571f, 0.0800f, 0.1462f, 0.1494f, 0.0900f}},
        {0.04f, {0.0400f, 0.0661f, 0.1085f, 0.1597f, 0.2609f, 0.2921f, 0.1271f}},
        {0.1f, {0.1000f, 0.1610f, 0.2417f, 0.3954f, 0.5033f, 0.6597f, 0.2000f}},
        {0.2f, {0.2000f, 0.3102f, 0.4223f, 0.7647f, 0.7350f, 0.8411f, 0.2809f}},
        {0.3f, {0.3000f, 0.4479f, 0.5731f, 1.0891f, 0.8457f, 0.8861f, 0.3420f}},
        {0.4f, {0.4000f, 0.5719f, 0.7037f, 1.3601f, 0.8991f, 0.9131f, 0.3926f}},
        {0.5f, {0.5000f, 0.6783f, 0.8156f, 1.5766f, 0.9193f, 0.9336f, 0.4364f}},
        {0.6f, {0.6000f, 0.7592f, 0.8828f, 1.7421f, 0.9214f, 0.9499f, 0.4754f}},
        {0.7f, {0.7000f, 0.8094f, 0.9016f, 1.8619f, 0.9107f, 0.9600f, 0.5106f}},
        {0.8f, {0.8000f, 0.8439f, 0.8952f, 1.9415f, 0.8900f, 0.9674f, 0.5428f}},
        {1.0f, {1.0000f, 0.8903f, 0.9198f, 2.0000f, 0.8407f, 0.9781f, 0.6001f}},
        {1.2f, {1.0000f, 0.9201f, 0.9285f, 1.9416f, 0.7933f, 0.9855f, 0.6500f}},
        {1.5f, {1.0000f, 0.9482f, 0.9331f, 1.5769f, 0.7270f, 0.9930f, 0.7141f}},
        {2.0f, {1.0000f, 0.9725f, 0.9363f, 0.0009f, 0.6309f, 0.9961f, 0.8001f}},
        {2.5f, {1.0000f, 0.9838f, 0.9082f, -1.5761f, 0.5559f, 0.9974f, 0.8662f}},
        {3.0f, {1.0000f, 0.9884f, 0.9231f, -2.0000f, 0.5071f, 0.9982f, 0.9168f}},
        {3.5f, {1.0000f, 0.9919f, 0.9305f, -1.5766f, 0.4785f, 0.9989f, 0.9542f}},
        {4.0f, {1.0000f, 0.9949f, 0.9159f, -0.0003f, 0.4594f, 0.9994f, 0.9800f}},
        {4.5f, {1.0000f, 0.9976f, 0.9122f, 1.5764f, 0.4475f, 0.9997f, 0.9951f}},
        {4.8f, {1.0000f, 0.9991f, 0.9351f, 1.9414f, 0.4435f, 0.9999f, 0.9992f}},
        {4.9f, {1.0000f, 0.9995f, 0.9630f, 1.9860f, 0.4427f, 1.0000f, 0.9998f}},
        {5.0f, {1.0000f, 1.0000f, 1.0000f, 2.0000f, 0.4423f, 1.0000f, 1.0000f}},
    };

    // Each curve is checked at every row with a tolerance of 0.0005, and the curve's name is
    // reported on failure.
    for (const auto& row : rows)
        for (size_t n = 0; n < allDistortionFunctions.size(); ++n)
            EXPECT_NEAR (valueAt (*allDistortionFunctions[n], row.x), row.expected[n], 0.0005f)
                << nameOf (*allDistortionFunctions[n]) << " at " << row.x;
}

TEST (DistortionFunctionShapes, DentedNegativeSideFallsToMinusOneAndStaysThere)
{
    const std::pair<float, float> cases[] = {{-0.02f, -0.1711f}, {-0.04f, -0.3437f}, {-0.06f, -0.5062f},
                                             {-0.1f, -0.7250f},  {-0.2f, -0.8633f},  {-0.3f, -0.9078f},
                                             {-0.4f, -0.9436f},  {-0.5f, -0.9744f},  {-0.6f, -1.0f},
                                             {-1.3f, -1.0f},     {-4.98f, -1.0f},    {-5.0f, -1.0f}};
    // Unlike the others, dented reaches -1 by -0.6 and stays there down to -5.
    for (const auto& [x, expected] : cases)
        EXPECT_NEAR (valueAt (dented, x), expected, 0.0005f) << "at " << x;

    // Entries 0 through 220, which cover inputs -5 to -0.6, must be exactly -1 and not merely
    // close to it.
    for (int i = 0; i <= entryOf (-0.6f); ++i)
        EXPECT_EQ (entry (dented, i), -1.0f) << "entry " << i;
}

TEST (DistortionFunctionShapes, PassThroughZeroAtInputZero)
{
    // Entry 250 is input 0, and every curve must give exactly zero there.
    for (const auto* curve : allDistortionFunctions)
        EXPECT_EQ (entry (*curve, zeroEntry), 0.0f) << nameOf (*curve);
}

TEST (DistortionFunctionShapes, AreOddWhereTheyShouldBe)
{
    // For these five curves, entry 250 + k must be the exact negation of entry 250 - k for every k
    // up to 250, which covers the whole table.
    for (const auto* curve : {&clip, &plain, &razor, &fat, &circle})
        for (int k = 1; k <= zeroEntry; ++k)
            ASSERT_EQ (entry (*curve, zeroEntry + k), -entry (*curve, zeroEntry - k)) << nameOf (*curve) << " k " << k;

    // neatFold is only nearly odd, so each mirrored pair may differ by up to 0.0022.
    for (int k = 1; k <= zeroEntry; ++k)
        ASSERT_NEAR (entry (neatFold, zeroEntry + k), -entry (neatFold, zeroEntry - k), 0.0022f) << "k " << k;

    // dented must stay lopsided: it clips hard below zero and folds back above.
    EXPECT_NEAR (entry (dented, entryOf (0.6f)) + entry (dented, entryOf (-0.6f)), 0.9214f - 1.0f, 0.0005f);
}

TEST (DistortionFunctionShapes, ReadTheirEndEntriesBeyondFive)
{
    // Exactly 5, values just past it, huge values and infinity must all read an end entry: entry
    // 500 for +x and entry 0 for -x.
    const float beyond[] = {5.0f, 5.001f, 7.5f, 1000.0f, std::numeric_limits<float>::infinity()};

    for (const auto* curve : allDistortionFunctions)
    {
        for (const float x : beyond)
        {
            EXPECT_EQ (valueAt (*curve, x), entry (*curve, 500)) << nameOf (*curve) << " at " << x;
            EXPECT_EQ (valueAt (*curve, -x), entry (*curve, 0)) << nameOf (*curve) << " at " << -x;
        }
    }

    // Well beyond the table, dented holds its end values: 0.4423 above and -1 below.
    EXPECT_NEAR (valueAt (dented, 20.0f), 0.4423f, 0.0005f);
    EXPECT_EQ (valueAt (dented, -20.0f), -1.0f);
}

TEST (DistortionFunctionShapes, SaturatingCurvesNeverFallAsTheInputRises)
{
    // Checked over the whole table, entries 0 to 500.
    for (const auto* curve : {&clip, &plain, &fat, &circle})
        EXPECT_TRUE (isNonDecreasing (*curve, 0, 500)) << nameOf (*curve);

    // Both sides of the steep rise to razor's first peak near 0.7.
    EXPECT_TRUE (isStrictly (true, razor, entryOf (-0.7f), entryOf (0.7f)));
}

TEST (DistortionFunctionShapes, ClipIsExactlyTheHardClipper)
{
    for (int i = 0; i <= 500; ++i)
    {
        // The entry's input is computed in double, so i = 300 gives exactly 1.0.
        const double x = (i - zeroEntry) / 50.0;
        // This is an exact comparison: each entry must equal the float of the clamped input.
        ASSERT_EQ (entry (clip, i), (float) std::clamp (x, -1.0, 1.0)) << "entry " << i;
    }

    // A step of 0.0137 lands mostly between entries. Linear interpolation between linear entries,
    // with the kinks at ±1 falling exactly on entries 200 and 300, must reproduce the clamp within
    // 1e-6.
    for (float x = -6.0f; x <= 6.0f; x += 0.0137f)
        ASSERT_NEAR (valueAt (clip, x), std::clamp (x, -1.0f, 1.0f), 1.0e-6f) << "at " << x;
}

TEST (DistortionFunctionShapes, CircleStaysOnTheQuarterCircle)
{
    for (int i = 0; i <= 500; ++i)
    {
        const double x = (i - zeroEntry) / 50.0;
        // The quarter circle runs from (0, 0) to (5, 1) with the sign of x. For example, x = 2.5
        // gives sqrt (1 - 0.25) ≈ 0.866, which matches the 0.8662 reference row.
        const double onCircle = std::copysign (std::sqrt (1.0 - std::pow (1.0 - std::abs (x) / 5.0, 2.0)), x);
        ASSERT_NEAR (entry (circle, i), onCircle, 0.001) << "entry " << i;
    }
}

TEST (DistortionFunctionShapes, RazorRipplesIrregularlyBetweenItsFirstPeakAndFourPointEight)
{
    // firstPeak is entry 285 and rippleEnd is entry 490.
    const int firstPeak = entryOf (0.7f);
    const int rippleEnd = entryOf (4.8f);

    const auto begin = razor.values.begin();
    // The end iterator is one past rippleEnd, so the range covers entries 285 through 490
    // inclusive.
    const auto [low, high] = std::minmax_element (begin + firstPeak, begin + rippleEnd + 1);
    EXPECT_NEAR (*low, 0.895f, 0.0005f);
    EXPECT_NEAR (*high, 0.954f, 0.0005f);

    EXPECT_GT (entry (razor, firstPeak), entry (razor, firstPeak - 1));
    EXPECT_GT (entry (razor, firstPeak), entry (razor, firstPeak + 1));

    // The last entry checked is 489 so that the neighbour read at i + 1 stays within the ripple
    // range.
    const int extrema = countLocalExtrema (razor, firstPeak, rippleEnd - 1);
    EXPECT_GE (extrema, 26);
    EXPECT_LE (extrema, 34);

    // Irregular: the gaps between neighbouring extrema are not all the same.
    std::vector<int> gaps;
    // A value of -1 means no extremum has been found yet, so the first extremum only sets the
    // start for the gaps that follow.
    int previous = -1;
    for (int i = firstPeak; i < rippleEnd; ++i)
        if ((entry (razor, i) - entry (razor, i - 1)) * (entry (razor, i + 1) - entry (razor, i)) < 0.0f)
        {
            if (previous >= 0)
                gaps.push_back (i - previous);
            previous = i;
        }
    // The widest gap must exceed the narrowest by more than two entries.
    EXPECT_GT (*std::max_element (gaps.begin(), gaps.end()), *std::min_element (gaps.begin(), gaps.end()) + 2);

    // After 4.8 the curve rises strictly to 1.0 at entry 500.
    EXPECT_TRUE (isStrictly (true, razor, rippleEnd, 500));
}

TEST (DistortionFunctionShapes, NeatFoldFoldsBetweenPlusAndMinusTwo)
{
    // These are entries 300, 350, 400 and 450.
    const int one = entryOf (1.0f), two = entryOf (2.0f), three = entryOf (3.0f), four = entryOf (4.0f);

    EXPECT_EQ (entry (neatFold, one), 2.0f);
    EXPECT_EQ (entry (neatFold, three), -2.0f);
    EXPECT_EQ (entry (neatFold, 500), 2.0f);
    EXPECT_EQ (*std::max_element (neatFold.values.begin(), neatFold.values.end()), 2.0f);
    EXPECT_EQ (*std::min_element (neatFold.values.begin(), neatFold.values.end()), -2.0f);

    // The curve rises from 0 to 1, falls from 1 to 3, and rises again from 3 to 5, ending at 2.
    EXPECT_TRUE (isStrictly (true, neatFold, zeroEntry, one));
    EXPECT_TRUE (isStrictly (false, neatFold, one, three));
    EXPECT_TRUE (isStrictly (true, neatFold, three, 500));

    for (const int zero : {zeroEntry, two, four})
    {
        SCOPED_TRACE (zero);
        EXPECT_NEAR (entry (neatFold, zero), 0.0f, 0.0014f);
        // A central difference spans two entries, which is 2/50 = 0.04 input units. Each zero
        // crossing must be steep, with a slope magnitude near 4.
        const float slope = (entry (neatFold, zero + 1) - entry (neatFold, zero - 1)) / 0.04f;
        EXPECT_NEAR (std::abs (slope), 4.0f, 0.1f);
    }
}

TEST (DistortionFunctionShapes, DentedPeaksEarlyThenFallsSteadily)
{
    // This is entry 278, the only maximum of the whole table.
    const int peak = entryOf (0.56f);
    EXPECT_NEAR (entry (dented, peak), 0.9223f, 0.0005f);
    EXPECT_EQ (*std::max_element (dented.values.begin(), dented.values.end()), entry (dented, peak));

    // Entry 220 is the last exact -1. From there the curve must rise strictly to the peak and then
    // fall strictly to entry 500.
    EXPECT_TRUE (isStrictly (true, dented, entryOf (-0.6f), peak));
    EXPECT_TRUE (isStrictly (false, dented, peak, 500));
}

//==============================================================================
/** A table holding its own entry numbers, so a lookup returns the position it read. */
class DistortionFunctionLookup : public ::testing::Test
{
protected:
    DistortionFunctionLookup()
    {
        // Entry i holds i, so a lookup returns the fractional position it read. For example, x =
        // 1.234 reads 250 + 61.7 = 311.7.
        for (int i = 0; i < DistortionFunction::numValues; ++i)
            ramp.values[(size_t) i] = (float) i;
    }

    // Value-initialised so that every entry, and any other member, starts at zero before the ramp
    // is written.
    DistortionFunction ramp{};
};

TEST_F (DistortionFunctionLookup, InterpolatesBetweenNeighbouringEntries)
{
    // Each 0.01 of input is half an entry, so -4.995 reads 0.25 and 4.9999 reads 499.995.
    const std::pair<float, float> cases[] = {
        {-5.0f, 0.0f},      {-4.995f, 0.25f}, {-4.99f, 0.5f},  {0.0f, 250.0f},  {0.005f, 250.25f},
        {-0.005f, 249.75f}, {1.234f, 311.7f}, {4.97f, 498.5f}, {4.99f, 499.5f}, {4.9999f, 499.995f},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_NEAR (valueAt (ramp, x), expected, 0.001f) << "at " << x;
}

TEST_F (DistortionFunctionLookup, ClampsToTheEndEntriesOutsideTheTable)
{
    // Inputs just past either end already give the exact end entry rather than an extrapolated
    // value.
    const std::pair<float, float> cases[] = {{-5.0001f, 0.0f}, {-6.0f, 0.0f},     {-1.0e9f, 0.0f},
                                             {5.0f, 500.0f},   {5.0001f, 500.0f}, {1.0e9f, 500.0f}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ (valueAt (ramp, x), expected) << "at " << x;
}

TEST_F (DistortionFunctionLookup, ReadsTheFirstEntryForNaN)
{
    // Entry 0 is set to a distinctive -7, so a NaN lookup is shown to read entry 0 rather than
    // simply return zero.
    ramp.values[0] = -7.0f;
    EXPECT_EQ (valueAt (ramp, std::numeric_limits<float>::quiet_NaN()), -7.0f);
}
} // namespace DistortionFunctionTest
