#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Points $HOME at a fresh temporary folder for its lifetime, so that the preferences file,
    which JUCE places under $HOME on Linux, is a throw-away one and the real user's file is
    never read or written. Create it before the PreferencesManager opens its files. */
class ScopedPreferencesHome
{
public:
    ScopedPreferencesHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("dovrel-preferences-home" + juce::String ("-") + juce::Uuid().toString()))
    {
        folder.createDirectory();

        if (const char* home = std::getenv ("HOME"))
        {
            hadHome = true;
            previousHome = home;
        }

        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedPreferencesHome()
    {
        if (hadHome)
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");

        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }

    /** Where the user's preferences file is expected. */
    juce::File getPreferencesFile() const { return folder.getChildFile ("Orvane/Dovrel VX.preferences"); }

private:
    juce::File folder;
    bool hadHome = false;
    juce::String previousHome;

    JUCE_DECLARE_NON_COPYABLE (ScopedPreferencesHome)
};
