/*
 * Tests OV::PreferencesManager inside a temporary home provided by ScopedPreferencesHome. It
 * checks where the user and machine-wide files live, that nothing is stored before the first
 * write, and that each setValue reaches the file immediately. It also checks that keys match
 * whatever their letter case, and that an unreadable file reads as empty and is replaced by the
 * next write. The fixture records the machine-wide file when it is built and compares it again in
 * TearDown, so a test that writes there fails.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "Preferences/PreferencesManager.h"
#include "ScopedPreferencesHome.h"

namespace PreferencesManagerTest
{
/** The machine-wide fallback file. Preferences are only ever written to the user's file; as
    root (CI) this folder would be writable, so a stray write would show here. */
juce::File machineWideFile()
{
    return juce::File ("/var/Orvane/Dovrel VX.preferences");
}

// Existence, size and modification time taken together; equal snapshots mean the file was not
// created, removed, resized or modified in between.
struct FileSnapshot
{
    bool exists;
    juce::int64 size;
    juce::Time modified;

    static FileSnapshot of (const juce::File& file)
    {
        return {file.existsAsFile(), file.getSize(), file.getLastModificationTime()};
    }

    bool operator== (const FileSnapshot& other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified;
    }
};

/** Reads one value straight from the file on disk, bypassing any PropertiesFile cache. */
juce::String valueOnDisk (const juce::File& file, const juce::String& key)
{
    // Gives "<missing>" when the file doesn't parse or no VALUE element has this key; here the key
    // must match exactly, letter case included.
    if (auto xml = juce::parseXML (file))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");

    return "<missing>";
}

class PreferencesManagerTest : public ::testing::Test
{
protected:
    // machineWideBefore is taken when the fixture is constructed, before the test body runs, so
    // this comparison covers everything the test did.
    void TearDown() override { EXPECT_TRUE (FileSnapshot::of (machineWideFile()) == machineWideBefore); }

    ScopedPreferencesHome home;
    FileSnapshot machineWideBefore = FileSnapshot::of (machineWideFile());
};

TEST_F (PreferencesManagerTest, UserFileIsTheVendorFolderUnderHome)
{
    OV::PreferencesManager preferences;

    EXPECT_EQ (preferences.getUserSettings()->getFile(), home.getPreferencesFile());
    EXPECT_EQ (preferences.getCommonSettings (false)->getFile(), machineWideFile());
}

TEST_F (PreferencesManagerTest, FirstStartHasNoKeysSoEveryReaderTakesItsDefault)
{
    OV::PreferencesManager preferences;
    auto* settings = preferences.getUserSettings();

    EXPECT_EQ (settings->getAllProperties().size(), 0);

    // Read with a fallback no stored value could be, so that a stored key shows: reading
    // back a real default would pass just as well with that default stored.
    for (const char* key : {"theme", "fps", "width", "custom_theme_background", "custom_theme_text",
                            "custom_theme_dimmed", "custom_theme_accent"})
    {
        EXPECT_FALSE (settings->containsKey (key)) << key;
        EXPECT_EQ (settings->getIntValue (key, -12345), -12345) << key;
        EXPECT_EQ (settings->getValue (key, "<none>"), "<none>") << key;
    }

    // Saving when nothing has changed must not leave a file behind.
    preferences.saveIfNeeded();
    EXPECT_FALSE (home.getPreferencesFile().exists()) << "reading alone must not create the file";
}

TEST_F (PreferencesManagerTest, EveryWriteIsOnDiskAtOnceAndSeenByTheNextEditor)
{
    {
        OV::PreferencesManager preferences;
        auto* settings = preferences.getUserSettings();

        // No saveIfNeeded() and no message loop: the zero save delay writes on the change.
        settings->setValue ("width", 900);
        EXPECT_EQ (valueOnDisk (home.getPreferencesFile(), "width"), "900");

        settings->setValue ("theme", 11);
        EXPECT_EQ (valueOnDisk (home.getPreferencesFile(), "theme"), "11");
        // false right after setValue shows that the write has already happened, with nothing
        // pending.
        EXPECT_FALSE (settings->needsToBeSaved());
    }

    auto xml = juce::parseXML (home.getPreferencesFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");

    OV::PreferencesManager reopened;
    const auto width = reopened.getUserSettings()->getIntValue ("width", 600);
    EXPECT_EQ (width, 900);
    // The stored width divided by 1.66 and truncated: 900 / 1.66 is 542.17, which gives 542.
    EXPECT_EQ ((int) (width / 1.66), 542);
    EXPECT_EQ (reopened.getUserSettings()->getIntValue ("theme", 1), 11);
}

TEST_F (PreferencesManagerTest, KeysAreFoundWhateverTheirLetterCase)
{
    const struct
    {
        const char* written;
        const char* read;
    } cases[] = {
        {"THEME", "theme"},
        {"Fps", "fps"},
        {"Custom_Theme_Accent", "custom_theme_accent"},
        {"width", "WIDTH"},
    };

    {
        OV::PreferencesManager preferences;
        for (const auto& c : cases)
        {
            // Each key is written in one letter case and read back in another through the same
            // manager.
            preferences.getUserSettings()->setValue (c.written, 7);
            EXPECT_EQ (preferences.getUserSettings()->getIntValue (c.read, 0), 7) << c.written;
        }
    }

    // And in a file written by someone else.
    juce::File file (home.getPreferencesFile());
    // A fresh temporary home has no vendor folder, so it is created first to give replaceWithText
    // somewhere to write.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (
        file.replaceWithText ("<PROPERTIES><VALUE name=\"Custom_THEME_Text\" val=\"ff123456\"/></PROPERTIES>"));

    OV::PreferencesManager preferences;
    EXPECT_EQ (preferences.getUserSettings()->getValue ("custom_theme_text", "ffFFFFFF"), "ff123456");
}

TEST_F (PreferencesManagerTest, UnreadableFileGivesDefaultsAndIsReplacedByTheNextWrite)
{
    // The cases are plain text, truncated XML, well-formed XML with another root tag, and an empty
    // file; each must read as having no properties.
    const char* contents[] = {"not xml at all", "<PROPERTIES><VALUE name=\"theme\" val=", "<OTHER theme=\"4\"/>", ""};

    for (const auto* text : contents)
    {
        juce::File file (home.getPreferencesFile());
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));

        OV::PreferencesManager preferences;
        auto* settings = preferences.getUserSettings();
        EXPECT_EQ (settings->getAllProperties().size(), 0) << text;
        EXPECT_EQ (settings->getIntValue ("theme", 1), 1) << text;

        settings->setValue ("fps", 3);
        // The next write replaces the unreadable contents with a file the helper can parse.
        EXPECT_EQ (valueOnDisk (file, "fps"), "3") << text;
    }
}

TEST_F (PreferencesManagerTest, WritesNeverGoToTheMachineWideFile)
{
    OV::PreferencesManager preferences;
    preferences.getUserSettings()->setValue ("theme", 5);
    EXPECT_TRUE (preferences.saveIfNeeded());
    // After a user write, the common settings must have nothing pending; TearDown also checks that
    // the file on disk is unchanged.
    EXPECT_FALSE (preferences.getCommonSettings (false)->needsToBeSaved());
    EXPECT_EQ (valueOnDisk (home.getPreferencesFile(), "theme"), "5");
}
} // namespace PreferencesManagerTest
