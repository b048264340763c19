#include <gtest/gtest.h>

#include "PresetBarFixture.h"
#include "Utf16Text.h"
#include "ScopedPreferencesHome.h"
#include "Presets/PresetSelector.h"

#include <string>
#include <vector>

// Preset files as other programs and systems write them: UTF-8 with a byte-order mark,
// UTF-16 in either byte order, names of banks and presets beyond ASCII. The preset bar
// lists each under its own name and loads its values; a file it cannot read as a
// preset (UTF-16 without its mark) it refuses and changes nothing.
namespace PresetEncodingsTesting
{
/** The preset's text; its values are those the test looks for. */
juce::String presetText (const juce::String& name)
{
    return "<?xml version=\"1.0\"?>\r\n<xmlToSave mix=\"0.25\" depth=\"0.75\" numBands=\"2\" preset_name=\"" + name +
           "\" plugin_version=\"1.1.1\"/>\r\n";
}

struct EncodedPreset
{
    const char* what;
    juce::String fileName; // without the extension
    std::string bytes;
    bool readable;
};

std::vector<EncodedPreset> encodedPresets()
{
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9 \xc3\x9cml\xc3\xa4ut \xe2\x98\x95 \xe6\x97\xa5\xe6\x9c\xac");
    std::vector<EncodedPreset> presets;
    const auto utf8 = [] (const juce::String& text) { return text.toStdString(); };
    presets.push_back ({"UTF-8 with a byte-order mark", "Mark", "\xef\xbb\xbf" + utf8 (presetText ("Mark")), true});
    presets.push_back ({"UTF-16, little-endian", "Little", utf16Bytes (presetText ("Little"), false, true), true});
    presets.push_back ({"UTF-16, big-endian", "Big", utf16Bytes (presetText ("Big"), true, true), true});
    presets.push_back ({"a name beyond ASCII", cafe, utf8 (presetText (cafe)), true});
    presets.push_back (
        {"UTF-16 without its mark", "Unmarked", utf16Bytes (presetText ("Unmarked"), false, false), false});
    return presets;
}

const auto bankName = juce::String::fromUTF8 ("B\xc3\xa4nke \xce\xb1\xce\xb2");

void writePresets (const juce::File& presetsFolder)
{
    const auto bank = presetsFolder.getChildFile (bankName);
    bank.createDirectory();
    for (const auto& preset : encodedPresets())
        bank.getChildFile (preset.fileName + ".ovpreset").replaceWithData (preset.bytes.data(), preset.bytes.size());
}
} // namespace PresetEncodingsTesting

class PresetEncodings : public PresetBarFixture
{
protected:
    PresetEncodings() : PresetBarFixture (PresetEncodingsTesting::writePresets) {}

    float valueOf (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }

    ScopedPreferencesHome home;
};

TEST_F (PresetEncodings, EachIsListedByItsNameAndLoadsOrIsRefusedWhole)
{
    using namespace PresetEncodingsTesting;
    const auto files = selector.getPresetFiles();
    ASSERT_EQ (files.size(), (int) encodedPresets().size());

    for (const auto& preset : encodedPresets())
    {
        SCOPED_TRACE (preset.what);
        const auto index =
            files.indexOf (presetsFolder.getChildFile (bankName).getChildFile (preset.fileName + ".ovpreset"));
        ASSERT_GE (index, 0) << "not listed: " << preset.fileName;
        EXPECT_EQ (OV::PresetSelector::getPresetDisplayName (files[index]), preset.fileName);

        // From the defaults each time, so that a refused file is seen to change nothing.
        selector.getPresetList().setSelectedId (1, juce::sendNotificationSync);
        ASSERT_EQ (processor.presetName, "-init-");
        selector.getPresetList().setSelectedId (index + 2, juce::sendNotificationSync);

        if (preset.readable)
        {
            EXPECT_EQ (processor.presetName, preset.fileName);
            EXPECT_FLOAT_EQ (valueOf ("mix"), 0.25f);
            EXPECT_FLOAT_EQ (valueOf ("depth"), 0.75f);
            EXPECT_FLOAT_EQ (valueOf ("numBands"), 2.0f);
        }
        else
        {
            EXPECT_EQ (processor.presetName, "-init-");
            EXPECT_FLOAT_EQ (valueOf ("mix"), 1.0f);
            EXPECT_FLOAT_EQ (valueOf ("numBands"), 3.0f);
            EXPECT_TRUE (OV::PresetModel::readFile (files[index]).error.startsWith ("is not valid XML"))
                << OV::PresetModel::readFile (files[index]).error;
        }
    }
}
