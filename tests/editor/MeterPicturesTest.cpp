/*
 * Paints one sheet per theme, holding peak meters, two logos, a radio row and a two-value slider,
 * into a single image, checks chosen pixels against the theme's colours, and saves the image as a
 * PNG. Each ThemeSheet steps its meters through their frames in its constructor, so the paint
 * shows their state after the last frame. Its paint then hands the theme's colours to the
 * children, which JUCE paints after their parent. The test binds the buttons and slider to the
 * sheet's processor parameters, paints each sheet 260 pixels below the last, and writes the file
 * only after both themes are done.
 */
#include <gtest/gtest.h>

#include "Attachments/DualValueSliderAttach.h"
#include "Attachments/MultiButtonIntegerAttach.h"
#include "Components/OVLogo.h"
#include "Components/PeakValueMeter.h"
#include "GestureRecordingProcessor.h"

#include <array>
#include <memory>
#include <vector>

// Paints the meters, the logo and the controls the attachments drive, in a dark and
// a light theme, into <build>/pictures/meters.png for a person to look at.

namespace MeterPicturesTest
{
// The four colours a sheet uses; name is also drawn as the sheet's caption.
struct PictureTheme
{
    const char* name;
    juce::Colour background, text, dimmed, accent;
};

// numBands steps 1…3 with default 2, which the radio row shows as its second button; the two
// thresholds drive the sheet's two-value slider.
juce::AudioProcessorValueTreeState::ParameterLayout makePictureParameters()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID{"numBands", 1}, "Bands", 1, 3, 2),
                std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"thresholdBottomLow", 1}, "Bottom",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.49f),
                std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"thresholdTopLow", 1}, "Top",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.5775f));
    return layout;
}

// A bar of the first level, then so many silent frames at 60 frames per second.
struct MeterShot
{
    float level;
    int silentFrames;
};

// Meter i reads level at frame 0 and silence for frames 1…silentFrames; only shots 0, 1, 4 and 5,
// none with silent frames, have their bars checked in the picture.
constexpr std::array<MeterShot, 6> meterShots{{{1.0f, 0}, {0.75f, 0}, {0.8f, 30}, {0.5f, 70}, {0.25f, 0}, {0.0f, 0}}};

/** One theme's sheet: a row of accent meters, a band scale with its input and output
    meters, the logo at two sizes, a radio row of buttons and a two-value slider. */
class ThemeSheet : public juce::Component
{
public:
    explicit ThemeSheet (const PictureTheme& t) : theme (t)
    {
        for (size_t i = 0; i < meterShots.size(); ++i)
        {
            // emplace_back returns the new unique_ptr, so the vector owns the meter and
            // addAndMakeVisible only registers it as a child.
            auto& meter = *meters.emplace_back (std::make_unique<OV::PeakValueMeter> (sourceFor (i)));
            addAndMakeVisible (meter);
        }

        for (auto* meter : {&bandInput, &bandOutput})
            addAndMakeVisible (*meter);

        addAndMakeVisible (smallLogo);
        addAndMakeVisible (largeLogo);

        for (size_t i = 0; i < buttons.size(); ++i)
        {
            // The captions read 1, 2 and 3.
            buttons[i].setButtonText (juce::String ((int) i + 1));
            addAndMakeVisible (buttons[i]);
        }

        addAndMakeVisible (slider);

        // setSize runs resized, so every child has its bounds before animate steps the meters.
        setSize (820, 260);
        animate();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme.background);

        // The owners give the meters the theme's colours; here the sheet plays the owner.
        for (auto& meter : meters)
            meter->colour = theme.accent;

        g.setColour (theme.text);
        // The band scale is a rounded bar in the text colour behind the two band meters, which is
        // why the checks just above each band meter expect theme.text.
        g.fillRoundedRectangle (bandArea.toFloat(), 3.0f);
        // The input meter takes the background colour, so its bar shows as a gap cut into the
        // scale.
        bandInput.colour = theme.background;
        bandOutput.colour = theme.accent;

        for (auto* logo : {&smallLogo, &largeLogo})
        {
            logo->mainColour = theme.text;
            logo->accentColour = theme.accent;
        }

        for (auto& button : buttons)
        {
            button.setColour (juce::ToggleButton::textColourId, theme.text);
            button.setColour (juce::ToggleButton::tickColourId, theme.accent);
            button.setColour (juce::ToggleButton::tickDisabledColourId, theme.dimmed);
        }

        slider.setColour (juce::Slider::backgroundColourId, theme.dimmed);
        slider.setColour (juce::Slider::trackColourId, theme.accent);
        slider.setColour (juce::Slider::thumbColourId, theme.text);

        g.setColour (theme.dimmed);
        g.setFont (14.0f);
        // The caption sits in the bottom 20 pixels, at the sheet's left.
        g.drawText (theme.name, 10, getHeight() - 20, 200, 18, juce::Justification::left);
    }

    void resized() override
    {
        // Meters are 14 pixels wide, every 22 pixels from x = 10: meter 1 spans x 32…45, so the
        // check at x = 39 falls inside it.
        for (size_t i = 0; i < meters.size(); ++i)
            meters[i]->setBounds (10 + (int) i * 22, 10, 14, 200);

        // The band meters sit 3 pixels inside each side of the 40-pixel scale, leaving the scale's
        // colour visible around and above them.
        bandArea = {150, 10, 40, 200};
        bandInput.setBounds (153, 10, 11, 200);
        bandOutput.setBounds (176, 10, 11, 200);

        smallLogo.setBounds (210, 10, 180, 75);
        largeLogo.setBounds (400, 10, 360, 150);

        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i].setBounds (210 + (int) i * 60, 110, 56, 24);

        slider.setBounds (770, 10, 40, 200);
    }

    // Public so the test can bind them to the processor's parameters.
    std::array<juce::ToggleButton, 3> buttons;
    juce::Slider slider{juce::Slider::TwoValueVertical, juce::Slider::NoTextBox};
    attachment_tests::GestureRecordingProcessor processor{makePictureParameters()};

private:
    std::function<float()> sourceFor (size_t index)
    {
        // The source reads frame, so a meter sees its level only on its first update and zero on
        // every later one.
        return [this, index] { return frame == 0 ? meterShots[index].level : 0.0f; };
    }

    void animate()
    {
        // frame runs 0…70, the most silentFrames of any shot, so meter i is updated silentFrames +
        // 1 times; frame stays 71 afterwards, so any later read of a source gives 0.
        for (frame = 0; frame <= 70; ++frame)
            for (size_t i = 0; i < meters.size(); ++i)
                if (frame <= meterShots[i].silentFrames)
                    meters[i]->update();

        // The band's meters: more enters the band than leaves it.
        bandInput.update();
        // Each band meter updates once, reading its decibel value.
        bandOutput.update();
    }

    PictureTheme theme;
    int frame = 0;
    std::vector<std::unique_ptr<OV::PeakValueMeter>> meters;
    // Declared ahead of the band meters whose sources read them.
    std::atomic<float> inputDecibels{-12.0f}, outputDecibels{-30.0f};
    OV::PeakValueMeter bandInput{[this] { return OV::PeakValueMeter::takePeakFromDecibels (inputDecibels); }};
    OV::PeakValueMeter bandOutput{[this] { return OV::PeakValueMeter::takePeakFromDecibels (outputDecibels); }};
    juce::Rectangle<int> bandArea;
    OV::OVLogo smallLogo{"Update", OV::OVLogo::getVersionCheckURL ("Plugin-Dovrel-VX", DOVREL_VERSION_STRING),
                         "Bug Report", OV::OVLogo::getBugReportURL(), OV::OVLogo::getHomePageURL()};
    OV::OVLogo largeLogo{"Update", OV::OVLogo::getVersionCheckURL ("Plugin-Dovrel-VX", DOVREL_VERSION_STRING),
                         "Bug Report", OV::OVLogo::getBugReportURL(), OV::OVLogo::getHomePageURL()};
};

TEST (MeterPictures, PaintsBothThemesIntoThePicturesFolder)
{
    const std::array<PictureTheme, 2> themes{{{"dark", juce::Colour (0xff1f1f1f), juce::Colour (0xffebebeb),
                                               juce::Colour (0xff5d5d5d), juce::Colour (0xff5eafb6)},
                                              {"light", juce::Colour (0xffffffff), juce::Colour (0xffbb9457),
                                               juce::Colour (0xffe9e3d7), juce::Colour (0xff000f08)}}};

    // Two folder levels above the one holding the executable.
    const auto buildFolder =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    const auto file = buildFolder.getChildFile ("pictures").getChildFile ("meters.png");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());

    // One 820 × 260 band per theme, cleared to transparent.
    juce::Image picture (juce::Image::ARGB, 820, 260 * (int) themes.size(), true);

    for (size_t t = 0; t < themes.size(); ++t)
    {
        ThemeSheet sheet (themes[t]);
        // With offset 1 the buttons stand for values 1, 2 and 3, so the default of 2 turns on the
        // second; the attachments are declared after the sheet, so they are destroyed before the
        // buttons, slider and processor they refer to.
        OV::MultiButtonIntegerAttach radio (sheet.processor.parameter ("numBands"),
                                            {&sheet.buttons[0], &sheet.buttons[1], &sheet.buttons[2]}, 1);
        OV::DualValueSliderAttach thresholds (sheet.processor.state, "thresholdBottomLow", "thresholdTopLow",
                                              sheet.slider);

        juce::Graphics g (picture);
        // Shifts the sheet into its theme's band; the checks below add the same 260 × t to y.
        g.setOrigin (0, 260 * (int) t);
        g.reduceClipRegion (sheet.getLocalBounds()); // the sheet fills all it may paint
        sheet.paintEntireComponent (g, true);

        // Each bar as high as its level on the meter's 200 pixels, from y = 10: 2 pixels
        // inside the top of the bar its colour, 2 pixels above it what lies behind. The band's
        // meters read -12 and -30 dB on -80 ... 0 dB: 0.85 and 0.625 of their height.
        const auto& theme = themes[t];
        const struct
        {
            int x, y;
            juce::Colour colour;
            const char* what;
        } pixels[] = {
            {17, 150, theme.accent, "full meter"},
            {39, 62, theme.accent, "meter at 0.75, top at 60"},
            {39, 58, theme.background, "above the meter at 0.75"},
            {105, 162, theme.accent, "meter at 0.25, top at 160"},
            {105, 158, theme.background, "above the meter at 0.25"},
            {127, 150, theme.background, "meter at 0"},
            {158, 42, theme.background, "band input at -12 dB, top at 40"},
            {158, 38, theme.text, "band scale above the input"},
            {181, 87, theme.accent, "band output at -30 dB, top at 85"},
            {181, 83, theme.text, "band scale above the output"},
        };
        for (const auto& p : pixels)
            EXPECT_EQ (picture.getPixelAt (p.x, 260 * (int) t + p.y).getARGB(), p.colour.getARGB())
                << theme.name << ": " << p.what << " at (" << p.x << ", " << p.y << ")";

        // The second radio button is the one on.
        EXPECT_TRUE (sheet.buttons[1].getToggleState());
    }

    // A FileOutputStream writes after any existing content, so the old picture is deleted first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    // EXPECT failures in the loop do not stop this, so the picture is still written for a person
    // to look at.
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}
} // namespace MeterPicturesTest
