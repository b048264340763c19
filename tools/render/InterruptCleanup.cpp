#include "InterruptCleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
// Read by the signal handler, which may only call async-signal-safe functions, hence
// a fixed buffer rather than a juce::String.
char watchedPath[4096] = {};
volatile std::sig_atomic_t watching = 0;

extern "C" void removeWatchedFile (int signalNumber)
{
    if (watching != 0)
        ::unlink (watchedPath);

    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}
} // namespace

void InterruptCleanup::install()
{
    for (auto signalNumber : {SIGINT, SIGTERM, SIGHUP})
        std::signal (signalNumber, removeWatchedFile);
}

void InterruptCleanup::watch (const juce::File& temporaryFile)
{
    watching = 0;
    std::strncpy (watchedPath, temporaryFile.getFullPathName().toRawUTF8(), sizeof (watchedPath) - 1);
    watching = 1;
}

void InterruptCleanup::forget()
{
    watching = 0;
}
