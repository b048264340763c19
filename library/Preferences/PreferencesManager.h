#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace OV
{
/** The per-user settings of the editor that outlive a plug-in instance: theme, frame rate,
    window width and the custom theme's colours, in one properties file shared by every
    instance on the machine.

    Read and write through getUserSettings() and call saveIfNeeded() after every write. The
    save delay is zero, so the file on disk is current after each setValue() anyway.

    Where the files are: JUCE derives them from the options. The user file, the only one ever
    written, is on macOS ~/Library/Application Support/Orvane/Dovrel VX.preferences and on
    Linux $HOME/Orvane/Dovrel VX.preferences. Keys missing there are looked up in the
    machine-wide file of the same name (/Library/Application Support/Orvane, or /var/Orvane on
    Linux), which is only read, so an unwritable machine-wide folder costs nothing.

    Tests keep away from the real user's file by pointing $HOME at a temporary folder before
    the first getUserSettings() call; the location is resolved when the files are opened.
*/
class PreferencesManager : public juce::ApplicationProperties
{
public:
    PreferencesManager();

    /** The options every instance uses; the files are opened lazily from these. */
    static juce::PropertiesFile::Options createOptions();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesManager)
};
} // namespace OV
