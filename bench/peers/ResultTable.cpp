/*
 * Renders one markdown row per subject: the real-time factor and the worst block in microseconds,
 * with an en dash where a figure is missing. Where there are no figures, the load problem or a
 * note about non-finite output takes the place of the factor.
 */
#include "ResultTable.h"

juce::String ResultTable::toMarkdown (const std::vector<BenchSubject>& subjects, double audioSeconds)
{
    juce::StringArray lines{"| plug-in | package, format | real-time factor | worst block |", "|---|---|--:|--:|"};

    for (const auto& subject : subjects)
    {
        const auto none = juce::String::fromUTF8 (u8"\u2013");
        auto speed = none, worst = none;

        if (subject.hasFigures() && !subject.best.finiteOutput)
            speed = "non-finite output";
        else if (subject.hasFigures())
        {
            speed = juce::String (subject.realTimeFactor (audioSeconds), 1) + juce::String::fromUTF8 (u8"\u00d7");
            // Seconds become whole microseconds: a worst block of 0.001234 s shows as 1234 µs.
            worst = juce::String (juce::roundToInt (subject.best.worstBlockSeconds * 1.0e6)) +
                    juce::String::fromUTF8 (u8" \u00b5s");
        }
        else
            speed = subject.problem;

        lines.add ("| " + subject.name + " | " + subject.origin + " | " + speed + " | " + worst + " |");
    }

    return lines.joinIntoString ("\n");
}
