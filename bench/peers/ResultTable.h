#pragma once

#include "BenchSubject.h"

#include <vector>

/** The comparison as a Markdown table, one row per subject, in the order given. */
struct ResultTable
{
    static juce::String toMarkdown (const std::vector<BenchSubject>& subjects, double audioSeconds);
};
