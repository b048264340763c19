#pragma once

#include <limits>

/** What one pass over the material cost a plug-in. */
struct BlockTimings
{
    double processSeconds = std::numeric_limits<double>::infinity();
    double worstBlockSeconds = std::numeric_limits<double>::infinity();
    bool finiteOutput = true;

    /** Keeps the faster of the two for each figure: on a shared machine the best round is the one least disturbed. */
    void keepBest (const BlockTimings& other);
};
