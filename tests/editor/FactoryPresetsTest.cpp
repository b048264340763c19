#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include "PresetBarFixture.h"
#include "ScopedPreferencesHome.h"
#include "Presets/PresetSelector.h"

#include <memory>
#include <vector>

using namespace Dovrel;

namespace FactoryPresetsTest
{
/** The factory presets as the preset bar meets them once installed: the repository's
    presets folder stands in for the machine-wide one. */
class FactoryPresetsTest : public PresetBarFixture
{
protected:
    FactoryPresetsTest()
        : PresetBarFixture ([] (const juce::File& folder)
                            { juce::File (DOVREL_FACTORY_PRESETS_DIR).copyDirectoryTo (folder); },
                            DOVREL_VERSION_STRING)
    {
    }

    ScopedPreferencesHome home;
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
        const auto copy = presetsFolder.getChildFile ("User").getChildFile (file.getFileName());
        ASSERT_TRUE (selector.savePresetTo (copy));
        juce::MemoryBlock original, written;
        file.loadFileAsData (original);
        copy.loadFileAsData (written);
        EXPECT_TRUE (original == written);
        copy.deleteFile();
    }
}
} // namespace FactoryPresetsTest
