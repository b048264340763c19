#pragma once

#include <juce_core/juce_core.h>

/** The smoke check's findings: each check is printed as it is made, and the run
    passes only when none failed. */
class SmokeReport
{
public:
    void section (const juce::String& title);
    void note (const juce::String& text);

    /** Records one check and returns whether it passed. */
    bool check (bool passed, const juce::String& what);

    int failures() const { return failed; }
    void printSummary() const;

private:
    static void print (const juce::String& line);

    int passed = 0;
    int failed = 0;
};
