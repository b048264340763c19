/*
 * Opens the whole editor with fixed meter and level values, then takes snapshots of it in the
 * states a user meets and writes them as PNGs to the pictures folder. A state counts as drawn only
 * when its picture differs from the default one. Each case enters its state, lets the message loop
 * run so repaints happen, takes the picture, then leaves the state so the next case starts from
 * the default. The last test produces the pictures for the notes on overlays, readouts and keys.
 */
#include "EditorTestFixture.h"

#include "MouseEvents.h"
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
        // The timer callback copies the values set above into the meters, and the dispatch loop
        // lets the resulting repaints happen.
        editor->timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    juce::Image snapshot()
    {
        // Pending asynchronous updates and repaints run first, so the snapshot shows the current
        // state.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    juce::Image writePicture (const juce::String& name) { return writeImage (name, snapshot()); }

    juce::Image writeImage (const juce::String& name, const juce::Image& image)
    {
        auto file = picturesFolder().getChildFile ("editor-" + name + ".png");
        file.getParentDirectory().createDirectory();
        // juce::FileOutputStream appends to an existing file, so the old picture is deleted first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (image, stream)) << file.getFullPathName();
        // The image is returned so callers can both write it and compare it.
        return image;
    }
};

TEST_F (EditorPictureTest, EveryStateIsDrawnAndDiffersFromTheDefault)
{
    openWithAudioRunning();
    const auto defaultPicture = writePicture ("default");
    // The default editor size is 600 by 361 pixels.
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
        // The state's picture is written to disk before being compared with the default.
        EXPECT_FALSE (sameImage (writePicture (c.name), defaultPicture));
        // Leaving restores the default, so states never stack from one case to the next.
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

// The pictures of the README's notes on overlays, readouts and keys; scripts/update-docs.sh
// copies them to docs/.
TEST_F (EditorPictureTest, OverlaysReadoutsAndTheHintLine)
{
    openWithAudioRunning();
    const auto defaultPicture = snapshot();

    // The settings open over a bypassed editor with one band: the panel stays clear.
    setFromHost ("numBands", 1.0f);
    setFromHost ("bypassAll", 1.0f);
    editor->settingsButton.triggerClick();
    const auto settings = writePicture ("settings-bypassed-one-band");
    // Shrinking by 2 pixels leaves the panel's edge out of the comparison.
    const auto panel = editor->settingsPanel.getPanelRectangle().reduced (2);
    // The panel region must look the same over a three-band, non-bypassed editor, which the lambda
    // restores before taking its own snapshot.
    EXPECT_TRUE (sameImage (settings.getClippedImage (panel),
                            [&]
                            {
                                setFromHost ("numBands", 3.0f);
                                setFromHost ("bypassAll", 0.0f);
                                return snapshot().getClippedImage (panel);
                            }()));
    editor->settingsPanel.setVisible (false);
    // Hiding the panel is not enough: it must also stop intercepting clicks so that the mouse
    // events reach the slider.
    editor->settingsPanel.setInterceptsMouseClicks (false, false);

    // The mid band's upper threshold held and dragged: its value shows beside the line.
    auto& slider = editor->midBand.thresholdSlider;
    // Pressing at the maximum value's position grabs the upper thumb, which the readout then
    // reports as thumb 2.
    const juce::Point<float> down ((float) slider.getWidth() * 0.5f,
                                   (float) slider.getPositionOfValue (slider.getMaxValue()));
    const auto to = down.translated (0.0f, -(float) slider.getHeight() * 0.12f);
    slider.mouseDown (mouseEventAt (slider, down, juce::ModifierKeys::leftButtonModifier));
    slider.mouseDrag (mouseEventAt (slider, to, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ (editor->midBand.getReadoutThumb(), 2);
    EXPECT_FALSE (sameImage (writePicture ("threshold-readout"), defaultPicture));
    slider.mouseUp (mouseEventAt (slider, to, juce::ModifierKeys::leftButtonModifier));

    // Shift held: the band gains, in dB.
    editor->readModifiers = [] { return juce::ModifierKeys (juce::ModifierKeys::shiftModifier); };
    editor->timerCallback();
    EXPECT_FALSE (sameImage (writePicture ("band-gains"), defaultPicture));
    // Restoring no modifiers, followed by another timer callback, brings back the normal view.
    editor->readModifiers = [] { return juce::ModifierKeys(); };
    editor->timerCallback();

    // The hint line, twice the size, as it reads on Linux.
    editor->setSize (1200, 722);
    // Expanding by 4 pixels keeps the hint's edges inside the cropped picture.
    const auto hintArea = editor->getLayout().hint.getSmallestIntegerContainer().expanded (4);
    writeImage ("hint-linux", snapshot().getClippedImage (hintArea));
}
} // namespace
