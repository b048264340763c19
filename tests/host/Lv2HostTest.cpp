#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
const juce::String lv2Uri = "https://orvane.audio/plugins/dovrel-vx";
}

TEST (Lv2Host, FindsLoadsAndRunsThePlugInByItsUri)
{
    juce::LV2PluginFormat format;
    const auto bundleFolder = juce::File (DOVREL_LV2_BUNDLE).getParentDirectory();
    const auto found =
        format.searchPathsForPlugins (juce::FileSearchPath (bundleFolder.getFullPathName()), true, false);
    ASSERT_TRUE (found.contains (lv2Uri)) << found.joinIntoString (", ");

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, lv2Uri);
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, "Dovrel VX");
    EXPECT_EQ (types[0]->manufacturerName, "Orvane");

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], 48000.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;

    // The plug-in's 39 parameters plus the LV2 wrapper's own bypass.
    juce::StringArray names;
    for (auto* p : plugin->getParameters())
        names.add (p->getName (100));
    EXPECT_EQ (names.size(), 40) << names.joinIntoString (", ");
    for (const auto* name : {"Threshold Bottom Low", "Crossover High", "Oversample Mode", "Bypass All"})
        EXPECT_TRUE (names.contains (name)) << name;

    plugin->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int n = 0; n < 256; ++n)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, n, 0.25f * std::sin (0.05f * (float) n));

    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 256; ++n)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, n)));

    plugin->releaseResources();
}
