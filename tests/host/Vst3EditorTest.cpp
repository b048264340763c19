#include "DesktopCheck.h"
#include "PluginHostFixture.h"

#include <memory>

// The editor a DAW opens: ours at its default size, shown on the desktop and closed again.
TEST (Vst3Host, OpensOurEditorAtTheDefaultSize)
{
    auto plugin = HostedPlugin::loadVst3();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // A plug-in without an editor of its own would be shown through JUCE's generic one.
    EXPECT_EQ (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);

    const auto problem = desktopProblem();
    ASSERT_TRUE (problem.empty()) << problem;
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    HostedPlugin::pumpMessages (300);

    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_EQ (editor->getHeight(), 361);

    // Closed as a DAW closes it: the plug-in's view goes while its window still exists.
    editor.reset();
    HostedPlugin::pumpMessages();
}
