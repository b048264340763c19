#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

/** What solo and bypass make of a band: it runs, it is silent, or it passes its input
    through untouched. */
enum class Routing
{
    processed,
    silent,
    unchanged
};

/** Checks one output sample y of a band fed x against its routing: silence and a
    pass-through to the bit (the sign of a zero included), a processed band anything
    but its input (a zero input may stay zero). */
inline void expectRouted (Routing expected, float x, float y)
{
    const auto bitsOf = [] (float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    };

    switch (expected)
    {
    case Routing::processed:
        if (x != 0.0f)
        {
            EXPECT_NE (y, x) << x;
        }
        break;
    case Routing::silent:
        EXPECT_EQ (bitsOf (y), bitsOf (0.0f)) << x;
        break;
    case Routing::unchanged:
        EXPECT_EQ (bitsOf (y), bitsOf (x)) << x;
        break;
    }
}
