#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
const juce::String lv2Uri = "https://orvane.audio/plugins/dovrel-vx";
}

TEST (Lv2Host, FindsLoadsAndRunsThePlugInByItsUriAsTheVst3Does)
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

    // The same settings in the VST3 build of the same code: the two must give the same
    // audio. Settings that put every stage to work (the default noise stays off, so no
    // random numbers are involved).
    juce::VST3PluginFormat vst3Format;
    juce::OwnedArray<juce::PluginDescription> vst3Types;
    vst3Format.findAllTypesForFile (vst3Types, DOVREL_VST3_BUNDLE);
    ASSERT_EQ (vst3Types.size(), 1);
    auto vst3 = vst3Format.createInstanceFromDescription (*vst3Types[0], 48000.0, 256, error);
    ASSERT_NE (vst3, nullptr) << error;

    const std::pair<const char*, float> settings[] = {
        {"Pre Distortion Amount", 0.5f},
        {"Pre Distortion Drive", 0.3f},
        {"Gain Mid", 0.7f},
        {"Oversample Mode", 0.5f},
        {"Speed", 0.4f},
        {"Threshold Top High", 0.3f},
    };
    for (auto* each : {plugin.get(), vst3.get()})
        for (const auto& [name, value] : settings)
        {
            juce::AudioProcessorParameter* found = nullptr;
            for (auto* p : each->getParameters())
                if (p->getName (100) == name)
                    found = p;
            ASSERT_NE (found, nullptr) << name << " in " << each->getPluginDescription().pluginFormatName;
            found->setValueNotifyingHost (value);
        }

    plugin->prepareToPlay (48000.0, 256);
    vst3->prepareToPlay (48000.0, 256);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);

    juce::MidiBuffer midi;
    double squares = 0.0, differenceSquares = 0.0;
    int worstBlock = -1;
    for (int block = 0; block < 40; ++block)
    {
        juce::AudioBuffer<float> lv2Buffer (2, 256);
        for (int n = 0; n < 256; ++n)
            for (int c = 0; c < 2; ++c)
                lv2Buffer.setSample (c, n, 0.25f * std::sin (0.05f * (float) (block * 256 + n) * (float) (c + 1)));
        juce::AudioBuffer<float> vst3Buffer (lv2Buffer);

        plugin->processBlock (lv2Buffer, midi);
        vst3->processBlock (vst3Buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 256; ++n)
            {
                ASSERT_TRUE (std::isfinite (lv2Buffer.getSample (c, n)));
                const auto difference = lv2Buffer.getSample (c, n) - vst3Buffer.getSample (c, n);
                if (std::abs (difference) > 1.0e-6f && worstBlock < 0)
                    worstBlock = block;
                squares += (double) lv2Buffer.getSample (c, n) * lv2Buffer.getSample (c, n);
                differenceSquares += (double) difference * difference;
            }
    }

    // An LV2 plug-in reports its latency through a port it writes while it runs, so the
    // latency it took on (which may reach it through the message loop) shows after a block.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    for (auto* each : {plugin.get(), vst3.get()})
    {
        juce::AudioBuffer<float> silence (2, 256);
        silence.clear();
        each->processBlock (silence, midi);
    }
    EXPECT_EQ (plugin->getLatencySamples(), vst3->getLatencySamples());
    EXPECT_GT (vst3->getLatencySamples(), 0) << "2x oversampling delays";

    // Audio, not silence, and the same from both wrappers.
    EXPECT_GT (std::sqrt (squares / (40.0 * 256.0 * 2.0)), 0.01);
    EXPECT_EQ (worstBlock, -1) << "the outputs part in block " << worstBlock << ", "
                               << juce::Decibels::gainToDecibels (std::sqrt (differenceSquares / squares))
                               << " dB of difference in all";

    plugin->releaseResources();
    vst3->releaseResources();
}
