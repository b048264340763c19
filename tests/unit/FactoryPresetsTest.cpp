#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include "ScopedPreferencesHome.h"

#include <memory>
#include <vector>

namespace
{
/** A copy of the repository's presets folder, standing in for the machine-wide one
    (the selector creates its "User" folder there). */
juce::File copyOfFactoryPresets()
{
    const auto copy = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("dovrel-factory-presets" + juce::String ("-") + juce::Uuid().toString());
    juce::File (DOVREL_FACTORY_PRESETS_DIR).copyDirectoryTo (copy);
    return copy;
}

std::vector<juce::String> presetParameterIds()
{
    std::vector<juce::String> ids;
    DovrelAudioProcessor processor;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() != "bypassAll")
                ids.push_back (ranged->getParameterID());
    return ids;
}

/** The factory presets as the preset bar meets them once installed: the repository's
    presets folder stands in for the machine-wide one. */
class FactoryPresetsTest : public ::testing::Test
{
protected:
    ScopedPreferencesHome home;
    juce::File factoryFolder = copyOfFactoryPresets();
    DovrelAudioProcessor processor;
    std::vector<juce::String> ids = presetParameterIds();
    OV::PresetSelector selector{{},
                                processor.apvts,
                                ids,
                                processor.presetName,
                                processor.presetPath,
                                processor.presetId,
                                DOVREL_VERSION_STRING,
                                [] {},
                                "Dovrel VX",
                                factoryFolder};

    ~FactoryPresetsTest() override { factoryFolder.deleteRecursively(); }
};

TEST_F (FactoryPresetsTest, ThereAreEnoughInSeveralFolders)
{
    const auto files = selector.getPresetFiles();
    EXPECT_GE (files.size(), 16);
    juce::StringArray folders;
    for (const auto& file : files)
        folders.addIfNotAlreadyThere (file.getParentDirectory().getFileName());
    EXPECT_GE (folders.size(), 3) << folders.joinIntoString (", ");
}

// Each preset, chosen from the list, sets every parameter to the file's value and leaves
// the bar showing its name without a "*"; saved again it gives the very same bytes, so
// the files are in the format the plug-in writes.
TEST_F (FactoryPresetsTest, EachLoadsFromTheListAndSavesBackIdentically)
{
    const auto files = selector.getPresetFiles();
    for (int i = 0; i < files.size(); ++i)
    {
        const auto& file = files.getReference (i);
        SCOPED_TRACE (file.getFullPathName().toStdString());

        selector.getPresetList().setSelectedId (i + 2, juce::sendNotificationSync);
        EXPECT_EQ (processor.presetName, OV::PresetSelector::getPresetDisplayName (file));
        EXPECT_EQ (processor.presetPath, file.getFullPathName());

        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "xmlToSave");
        for (const auto& id : ids)
        {
            ASSERT_TRUE (xml->hasAttribute (id)) << id;
            const auto stored = (float) xml->getDoubleAttribute (id);
            auto* parameter = processor.apvts.getParameter (id);
            EXPECT_GE (stored, parameter->getNormalisableRange().start) << id;
            EXPECT_LE (stored, parameter->getNormalisableRange().end) << id;
            EXPECT_NEAR (processor.apvts.getRawParameterValue (id)->load(), stored, 1.0e-6f) << id;
        }
        EXPECT_FALSE (xml->hasAttribute ("bypassAll"));

        selector.timerCallback();
        EXPECT_FALSE (processor.presetName.endsWith ("*"));

        // Saved under the same name, as "preset_name" is the file's name.
        const auto copy = factoryFolder.getChildFile ("User").getChildFile (file.getFileName());
        ASSERT_TRUE (selector.savePresetTo (copy));
        juce::MemoryBlock original, written;
        file.loadFileAsData (original);
        copy.loadFileAsData (written);
        EXPECT_TRUE (original == written);
        copy.deleteFile();
    }
}
} // namespace
