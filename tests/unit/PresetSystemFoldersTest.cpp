/*
 * Tests how OV::PresetModel lists presets from a machine-wide folder, system package folders and a
 * user folder together as one list, showing a preset that exists in two folders only once. It also
 * tests that the system folders come from XDG_DATA_DIRS, with a default pair when the variable is
 * unset. The fixture builds a throwaway tree under the temp directory and deletes it when
 * destroyed.
 */
#include <gtest/gtest.h>

#include "Presets/PresetModel.h"
#include "plugin/PluginProcessor.h"

#include <cstdlib>
#include <vector>

// Factory banks from the folders a system package installs into (Debian keeps packages
// out of /opt), joined with the machine-wide folder's.

namespace PresetSystemFoldersTest
{
class PresetSystemFoldersTest : public ::testing::Test
{
protected:
    ~PresetSystemFoldersTest() override { root.deleteRecursively(); }

    // Creates the parent folders and writes a minimal XML file so the model has a file to find;
    // returns that file.
    juce::File preset (const juce::File& folder, const juce::String& relativePath)
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<xmlToSave/>");
        return file;
    }

    // Paths are made relative to root so the expected lists don't depend on where the temp
    // directory is.
    juce::StringArray listed (const OV::PresetModel& model)
    {
        juce::StringArray names;
        for (const auto& file : model.listPresets())
            names.add (file.getRelativePathFrom (root));
        return names;
    }

    // A new Uuid for each fixture keeps test runs from seeing each other's files.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("dovrel-system-presets-" + juce::Uuid().toString());
    juce::File machine = root.getChildFile ("opt");
    juce::File packaged = root.getChildFile ("usr/share/Orvane/Dovrel VX/Presets");
    juce::File user = root.getChildFile ("home/User");
    Dovrel::DovrelAudioProcessor processor;
    std::vector<juce::String> ids{"mix"};
};

TEST_F (PresetSystemFoldersTest, BanksOfBothFoldersJoinAndADuplicateIsListedOnce)
{
    preset (machine, "Dynamics/Alpha.ovpreset");
    preset (packaged, "Dynamics/Alpha.ovpreset");
    preset (packaged, "Dynamics/Beta.ovpreset");
    preset (packaged, "Colour/Gamma.ovpreset");
    preset (packaged, "User/Delta.ovpreset");
    preset (user, "Epsilon.ovpreset");

    OV::PresetModel model (processor.apvts, ids, {}, "1.0", "Dovrel VX", machine, user, {packaged});

    // Alpha is in both the machine-wide and packaged folders and is listed once, from the
    // machine-wide folder. The rest follow in the order shown: the Colour, Dynamics and User
    // banks, then the user's own preset.
    EXPECT_EQ (
        listed (model),
        juce::StringArray ({"usr/share/Orvane/Dovrel VX/Presets/Colour/Gamma.ovpreset", "opt/Dynamics/Alpha.ovpreset",
                            "usr/share/Orvane/Dovrel VX/Presets/Dynamics/Beta.ovpreset",
                            "usr/share/Orvane/Dovrel VX/Presets/User/Delta.ovpreset", "home/User/Epsilon.ovpreset"}));
}

TEST (PresetSystemFolders, FollowTheXdgDataDirectories)
{
    // The current value is saved here and restored at the end, so later tests see the environment
    // as it was.
    const auto* previous = std::getenv ("XDG_DATA_DIRS");
    const juce::String saved (previous != nullptr ? previous : "");
    const juce::String product ("Orvane/Dovrel VX/Presets");

    struct Case
    {
        const char* dataDirs; // nullptr: not set
        juce::Array<juce::File> expected;
    };
    // Relative entries are no XDG base directories and are left out.
    for (const auto& c :
         {Case{nullptr,
               {juce::File ("/usr/local/share").getChildFile (product),
                juce::File ("/usr/share").getChildFile (product)}},
          Case{"/opt/share:relative:/usr/share/",
               {juce::File ("/opt/share").getChildFile (product), juce::File ("/usr/share").getChildFile (product)}}})
    {
        if (c.dataDirs != nullptr)
            ::setenv ("XDG_DATA_DIRS", c.dataDirs, 1);
        else
            ::unsetenv ("XDG_DATA_DIRS");

        EXPECT_EQ (OV::PresetModel::systemDataPresetsFolders ("Dovrel VX"), c.expected)
            << (c.dataDirs != nullptr ? c.dataDirs : "(unset)");
    }

    // Puts XDG_DATA_DIRS back exactly as found: unset stays unset.
    if (previous != nullptr)
        ::setenv ("XDG_DATA_DIRS", saved.toRawUTF8(), 1);
    else
        ::unsetenv ("XDG_DATA_DIRS");
}
} // namespace PresetSystemFoldersTest
