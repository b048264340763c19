#pragma once

#include <ostream>

/** A one-line progress bar redrawn in place. Only drawn when enabled, which callers
    decide from whether the stream is a terminal: redirected output stays clean. */
class ProgressBar
{
public:
    ProgressBar (std::ostream& stream, bool enabled);
    ~ProgressBar();

    /** Done fraction, 0 to 1; redraws only when the shown percentage changes. */
    void update (double fraction);

    /** Clears the bar so that the next output starts on a clean line. */
    void finish();

    /** True when stderr is a terminal. */
    static bool stderrIsTerminal();

private:
    std::ostream& stream;
    bool enabled;
    int shownPercent = -1;
};
