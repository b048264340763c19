/*
 * Draws a text bar on one line and redraws it in place with a carriage return. update draws the
 * bar, finish blanks the line, and a shownPercent of -1 marks that nothing is on screen, so the
 * next update draws again.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <string>
#include <unistd.h>

namespace
{
constexpr int barWidth = 40;
}

ProgressBar::ProgressBar (std::ostream& s, bool shouldDraw) : stream (s), enabled (shouldDraw) {}

ProgressBar::~ProgressBar()
{
    finish();
}

bool ProgressBar::stderrIsTerminal()
{
    return ::isatty (STDERR_FILENO) != 0;
}

void ProgressBar::update (double fraction)
{
    if (!enabled)
        return;

    // The percentage is truncated, so 0.999 shows 99% and only 1 shows 100%. At 55%, 22 of the 40
    // cells are filled.
    const auto percent = (int) (std::clamp (fraction, 0.0, 1.0) * 100.0);

    if (percent == shownPercent)
        return;

    shownPercent = percent;
    const auto filled = percent * barWidth / 100;
    stream << "\rrendering [" << std::string ((size_t) filled, '#') << std::string ((size_t) (barWidth - filled), ' ')
           << "] " << percent << "%" << std::flush;
}

void ProgressBar::finish()
{
    if (!enabled || shownPercent < 0)
        return;

    // The 60 spaces cover the widest line, which is 57 characters at 100%.
    stream << "\r" << std::string (barWidth + 20, ' ') << "\r" << std::flush;
    shownPercent = -1;
}
