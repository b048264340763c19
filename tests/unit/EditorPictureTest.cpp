#include "EditorTestFixture.h"

#include "TestPictures.h"

#include <functional>
#include <memory>

namespace
{
/** Pictures of the whole editor in the states a user meets, written as PNGs to the build
    folder's "pictures" for a person to look at. Each must differ from the default picture,
    so that a state that draws nothing new is caught here too. */
class EditorPictureTest : public EditorTestFixture
{
protected:
    void openWithAudioRunning()
    {
        open();
        // Meters and curves as they look with audio running.
        processor.lowVisualizerData.inputLevel = -12.0f;
        processor.lowVisualizerData.outputLevel = -18.0f;
        processor.midVisualizerData.inputLevel = -20.0f;
        processor.midVisualizerData.outputLevel = -22.0f;
        processor.highVisualizerData.inputLevel = -30.0f;
        processor.highVisualizerData.outputLevel = -27.0f;
        processor.preLevelNegative = -0.6f;
        processor.preLevelPositive = 0.7f;
        processor.postLevelNegative = -0.4f;
        processor.postLevelPositive = 0.5f;
        editor->timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    juce::Image snapshot()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    juce::Image writePicture (const juce::String& name)
    {
        const auto image = snapshot();
        auto file = picturesFolder().getChildFile ("editor-" + name + ".png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (image, stream)) << file.getFullPathName();
        return image;
    }
};

TEST_F (EditorPictureTest, EveryStateIsDrawnAndDiffersFromTheDefault)
{
    openWithAudioRunning();
    const auto defaultPicture = writePicture ("default");
    ASSERT_EQ (defaultPicture.getBounds(), juce::Rectangle<int> (0, 0, 600, 361));

    struct Case
    {
        const char* name;
        std::function<void (DovrelAudioProcessorEditor&)> enter, leave;
    };
    const Case cases[] = {
        {"theme-5", [] (auto& e) { e.settingsPanel.themeBox.setSelectedId (5, juce::sendNotificationSync); },
         [] (auto& e) { e.settingsPanel.themeBox.setSelectedId (1, juce::sendNotificationSync); }},
        {"theme-9", [] (auto& e) { e.settingsPanel.themeBox.setSelectedId (9, juce::sendNotificationSync); },
         [] (auto& e) { e.settingsPanel.themeBox.setSelectedId (1, juce::sendNotificationSync); }},
        {"settings", [] (auto& e) { e.settingsButton.triggerClick(); },
         [] (auto& e) { e.settingsPanel.setVisible (false); }},
        {"custom-theme-editor",
         [] (auto& e)
         {
             e.settingsButton.triggerClick();
             e.settingsPanel.themeBox.setSelectedId (11, juce::sendNotificationSync);
             e.settingsPanel.customThemeButton.triggerClick();
         },
         [] (auto& e)
         {
             e.settingsPanel.customThemeMenu.setVisible (false);
             e.settingsPanel.themeBox.setSelectedId (1, juce::sendNotificationSync);
             e.settingsPanel.setVisible (false);
         }},
        {"post-section", [] (auto& e) { e.prePostToggle.triggerClick(); },
         [] (auto& e) { e.prePostToggle.triggerClick(); }},
        {"one-band", [this] (auto&) { setFromHost ("numBands", 1.0f); },
         [this] (auto&) { setFromHost ("numBands", 3.0f); }},
        {"bypassed", [this] (auto&) { setFromHost ("bypassAll", 1.0f); },
         [this] (auto&) { setFromHost ("bypassAll", 0.0f); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.enter (*editor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_FALSE (sameImage (writePicture (c.name), defaultPicture));
        c.leave (*editor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
}

TEST_F (EditorPictureTest, AThousandPixelsWide)
{
    openWithAudioRunning();
    editor->setSize (1000, 602);
    const auto picture = writePicture ("1000-wide");
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 1000, 602));
}
} // namespace
