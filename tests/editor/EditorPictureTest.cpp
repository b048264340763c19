#include "EditorTestFixture.h"

#include "MouseEvents.h"
#include "TestPictures.h"

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>

namespace EditorPictureTest
{
/** A pixel the picture must show: where, the colour, and what it is. The colours come
    from the themes' tables and the washes' rules, blended by hand; a channel may differ by
    2 for the rounding of a blend. */
struct Pixel
{
    int x, y;
    juce::uint32 argb;
    const char* what;
};

void expectPixels (const juce::Image& image, std::initializer_list<Pixel> pixels)
{
    for (const auto& p : pixels)
    {
        const auto seen = image.getPixelAt (p.x, p.y);
        const auto wanted = juce::Colour (p.argb);
        const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 2; };
        EXPECT_TRUE (near (seen.getAlpha(), wanted.getAlpha()) && near (seen.getRed(), wanted.getRed()) &&
                     near (seen.getGreen(), wanted.getGreen()) && near (seen.getBlue(), wanted.getBlue()))
            << p.what << " at (" << p.x << ", " << p.y << "): " << seen.toString() << ", wanted " << wanted.toString();
    }
}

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

    juce::Image writePicture (const juce::String& name) { return writeImage (name, snapshot()); }

    juce::Image writeImage (const juce::String& name, const juce::Image& image)
    {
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

    // At 600 x 361: a corner of the background, inside the Pre and the Post half of their
    // switch, on the mid band's scale above its thresholds (the text colour under the
    // dimmed one at alpha 0x80), on the curve display's field, and in the title's "D".
    // The default theme: background ff1f1f1f, text ffebebeb, dimmed ff5d5d5d, accent ff5eafb6.
    expectPixels (defaultPicture, {{590, 5, 0xff1f1f1f, "background"},
                                   {282, 79, 0xff5eafb6, "Pre, the section shown, in the accent"},
                                   {333, 79, 0xff1f1f1f, "Post in the background"},
                                   {132, 100, 0xffa3a3a3, "mid scale: ebebeb under 5d5d5d at 0x80"},
                                   {470, 110, 0xffebebeb, "curve field in the text colour"},
                                   {24, 30, 0xffebebeb, "title"}});

    struct Case
    {
        const char* name;
        std::function<void (DovrelAudioProcessorEditor&)> enter, leave;
        std::function<void (const juce::Image&)> expectShown;
    };
    const Case cases[] = {
        // Storm: background ff0d1f2d, text ff546a7b, dimmed ff1f3342, accent ff9ea3b0.
        {"theme-5", [] (auto& e) { e.settingsPanel.themeBox.setSelectedId (5, juce::sendNotificationSync); },
         [] (auto& e) { e.settingsPanel.themeBox.setSelectedId (1, juce::sendNotificationSync); },
         [] (const auto& image)
         {
             expectPixels (image, {{590, 5, 0xff0d1f2d, "background"},
                                   {282, 79, 0xff9ea3b0, "Pre in the accent"},
                                   {132, 100, 0xff394e5e, "mid scale: 546a7b under 1f3342 at 0x80"},
                                   {470, 110, 0xff546a7b, "curve field in the text colour"}});
         }},
        // Golden: background ffffffff, text ffbb9457, dimmed ffe9e3d7, accent ff000f08.
        {"theme-9", [] (auto& e) { e.settingsPanel.themeBox.setSelectedId (9, juce::sendNotificationSync); },
         [] (auto& e) { e.settingsPanel.themeBox.setSelectedId (1, juce::sendNotificationSync); },
         [] (const auto& image)
         {
             expectPixels (image, {{590, 5, 0xffffffff, "background"},
                                   {282, 79, 0xff000f08, "Pre in the accent"},
                                   {132, 100, 0xffd2bc97, "mid scale: bb9457 under e9e3d7 at 0x80"},
                                   {470, 110, 0xffbb9457, "curve field in the text colour"}});
         }},
        // The wash 0xbf292929 over everything; the panel (181, 68, 238, 225) in the background.
        {"settings", [] (auto& e) { e.settingsButton.triggerClick(); },
         [] (auto& e) { e.settingsPanel.setVisible (false); },
         [] (const auto& image)
         {
             expectPixels (image, {{590, 5, 0xff262626, "background under the wash"},
                                   {132, 100, 0xff484848, "mid scale (a3a3a3) under the wash"},
                                   {190, 280, 0xff1f1f1f, "panel in the background"}});
         }},
        // The custom theme's colours before any edit: ff000000, ffffffff, ff474747, ff999999,
        // in the editor's swatches; its panel in the custom background.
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
         },
         [] (const auto& image)
         {
             expectPixels (image, {{200, 150, 0xff000000, "menu panel in the custom background"},
                                   {386, 123, 0xff000000, "background swatch"},
                                   {386, 160, 0xffffffff, "text swatch"},
                                   {386, 197, 0xff474747, "dimmed swatch"},
                                   {386, 234, 0xff999999, "accent swatch"}});
         }},
        {"post-section", [] (auto& e) { e.prePostToggle.triggerClick(); },
         [] (auto& e) { e.prePostToggle.triggerClick(); },
         [] (const auto& image)
         {
             expectPixels (image, {{282, 79, 0xff1f1f1f, "Pre in the background"},
                                   {333, 79, 0xff5eafb6, "Post, the section shown, in the accent"}});
         }},
        // Inactive bands washed with the background at 0x99.
        {"one-band", [this] (auto&) { setFromHost ("numBands", 1.0f); },
         [this] (auto&) { setFromHost ("numBands", 3.0f); },
         [] (const auto& image)
         {
             expectPixels (image, {{45, 100, 0xffa3a3a3, "low scale as it was"},
                                   {132, 100, 0xff545454, "mid scale washed: 1f1f1f at 0x99 over a3a3a3"},
                                   {218, 100, 0xff545454, "high scale washed"}});
         }},
        // Everything washed with the background at 0x80, but the title drawn again above it.
        {"bypassed", [this] (auto&) { setFromHost ("bypassAll", 1.0f); },
         [this] (auto&) { setFromHost ("bypassAll", 0.0f); },
         [] (const auto& image)
         {
             expectPixels (image, {{282, 79, 0xff3e666a, "Pre: 1f1f1f at 0x80 over 5eafb6"},
                                   {132, 100, 0xff606060, "mid scale: 1f1f1f at 0x80 over a3a3a3"},
                                   {470, 110, 0xff848484, "curve field: 1f1f1f at 0x80 over ebebeb"},
                                   {24, 30, 0xffebebeb, "title, not washed"}});
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.enter (*editor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        const auto picture = writePicture (c.name);
        EXPECT_FALSE (sameImage (picture, defaultPicture));
        c.expectShown (picture);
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

    // The places of the 600-wide picture, scaled by 5/3, show the same.
    expectPixels (picture, {{990, 8, 0xff1f1f1f, "background"},
                            {470, 132, 0xff5eafb6, "Pre in the accent"},
                            {220, 167, 0xffa3a3a3, "mid scale"}});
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
    const auto panel = editor->settingsPanel.getPanelRectangle().reduced (2);
    EXPECT_TRUE (sameImage (settings.getClippedImage (panel),
                            [&]
                            {
                                setFromHost ("numBands", 3.0f);
                                setFromHost ("bypassAll", 0.0f);
                                return snapshot().getClippedImage (panel);
                            }()));
    editor->settingsPanel.setVisible (false);
    editor->settingsPanel.setInterceptsMouseClicks (false, false);

    // The mid band's upper threshold held and dragged: its value shows beside the line.
    auto& slider = editor->midBand.thresholdSlider;
    const juce::Point<float> down ((float) slider.getWidth() * 0.5f,
                                   (float) slider.getPositionOfValue (slider.getMaxValue()));
    const auto to = down.translated (0.0f, -(float) slider.getHeight() * 0.12f);
    slider.mouseDown (mouseEventAt (slider, down, juce::ModifierKeys::leftButtonModifier));
    slider.mouseDrag (mouseEventAt (slider, to, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ (editor->midBand.getReadoutThumb(), 2);
    EXPECT_FALSE (sameImage (writePicture ("threshold-readout"), defaultPicture));
    slider.mouseUp (mouseEventAt (slider, to, juce::ModifierKeys::leftButtonModifier));

    // Shift held: the band gains, in dB, over the scales, which the background at 0xbf covers.
    editor->readModifiers = [] { return juce::ModifierKeys (juce::ModifierKeys::shiftModifier); };
    editor->timerCallback();
    const auto gains = writePicture ("band-gains");
    EXPECT_FALSE (sameImage (gains, defaultPicture));
    expectPixels (gains, {{45, 100, 0xff404040, "low scale: 1f1f1f at 0xbf over a3a3a3"},
                          {132, 100, 0xff404040, "mid scale"},
                          {218, 100, 0xff404040, "high scale"}});
    editor->readModifiers = [] { return juce::ModifierKeys(); };
    editor->timerCallback();

    // The hint line, twice the size, as it reads on Linux.
    editor->setSize (1200, 722);
    const auto hintArea = editor->getLayout().hint.getSmallestIntegerContainer().expanded (4);
    writeImage ("hint-linux", snapshot().getClippedImage (hintArea));
}
} // namespace EditorPictureTest
