#include "SmokeReport.h"

#include <iostream>

void SmokeReport::section (const juce::String& title)
{
    print ({});
    print (title);
}

void SmokeReport::note (const juce::String& text)
{
    print ("        " + text);
}

bool SmokeReport::check (bool ok, const juce::String& what)
{
    print ((ok ? "  ok    " : "  FAIL  ") + what);
    ++(ok ? passed : failed);
    return ok;
}

void SmokeReport::printSummary() const
{
    print ({});
    print (failed == 0 ? "all " + juce::String (passed) + " checks passed"
                       : juce::String (failed) + " of " + juce::String (passed + failed) + " checks FAILED");
}

void SmokeReport::print (const juce::String& line)
{
    // Flushed line by line, so that a plug-in that crashes the host leaves the last check standing.
    std::cout << line << std::endl;
}
