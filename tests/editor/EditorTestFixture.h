#pragma once

#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include "ScopedPreferencesHome.h"

#include <memory>

using namespace Dovrel;

/** An editor on a fresh processor, with a throw-away preferences file and presets
    folders, so that no test reads or writes the user's or the machine's. */
class EditorTestFixture : public ::testing::Test
{
protected:
    ~EditorTestFixture() override
    {
        editor.reset();
        presetsFolder.deleteRecursively();
        userPresetsFolder.deleteRecursively();
    }

    DovrelAudioProcessorEditor& open()
    {
        editor = std::make_unique<DovrelAudioProcessorEditor> (processor, presetsFolder, userPresetsFolder);
        return *editor;
    }

    /** A change as a host makes it, on the message thread. */
    void setFromHost (const juce::String& id, float value)
    {
        auto& p = *processor.apvts.getParameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    ScopedPreferencesHome home;
    juce::File presetsFolder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile ("dovrel-editor-presets" + juce::String ("-") + juce::Uuid().toString());
    juce::File userPresetsFolder =
        juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile ("dovrel-editor-user-presets" + juce::String ("-") + juce::Uuid().toString());
    DovrelAudioProcessor processor;
    std::unique_ptr<DovrelAudioProcessorEditor> editor;
};
