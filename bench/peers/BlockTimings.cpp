/*
 * Merges timing rounds: each time keeps its minimum, and finite output holds only if every round
 * had it.
 */
#include "BlockTimings.h"

#include <algorithm>

void BlockTimings::keepBest (const BlockTimings& other)
{
    processSeconds = std::min (processSeconds, other.processSeconds);
    worstBlockSeconds = std::min (worstBlockSeconds, other.worstBlockSeconds);
    finiteOutput = finiteOutput && other.finiteOutput;
}
