/*
 * Reads the processor's model name from Linux's /proc/cpuinfo, taking the first matching line, and
 * formats the current local date.
 */
#include "MachineDescription.h"

juce::String MachineDescription::cpuModel()
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/cpuinfo").loadFileAsString());

    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf (":", false, false).trim() == "model name")
            return line.fromFirstOccurrenceOf (":", false, false).trim();

    return "unknown CPU";
}

juce::String MachineDescription::today()
{
    return juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
}
