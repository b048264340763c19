// dovrel-level-curves: draws the static level curve of a band, in normal and expansion
// mode at depth 0.5 and 1, from the engine's own dynamics code into a PNG.
#include "StaticLevelCurve.h"

#include "include_OV_Components.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Bottom of both axes. The input axis ends at 0 dB.
constexpr float lowestDb = -80.0f;
// The output axis reaches 10 dB above the input axis, so curves that end above 0 dB stay visible.
constexpr float highestOutputDb = 10.0f;

struct Plot
{
    juce::Rectangle<float> area;

    // Maps a level pair to pixels, with y flipped so that lowestDb is at the bottom. Output is
    // clamped, so a floor value such as -180 dB lands on the bottom edge. Example: input -40 dB on
    // the 80..640 area gives x = 80 + 560 * 40 / 80 = 360.
    juce::Point<float> at (float inputDb, float outputDb) const
    {
        const auto x = juce::jmap (inputDb, lowestDb, 0.0f, area.getX(), area.getRight());
        const auto y = juce::jmap (juce::jlimit (lowestDb, highestOutputDb, outputDb), lowestDb, highestOutputDb,
                                   area.getBottom(), area.getY());
        return {x, y};
    }
};

void drawGrid (juce::Graphics& g, const Plot& plot, const OV::ThemeManager::Theme& theme)
{
    g.setFont (OV::getFontDaysOne (14.0f));
    // Horizontal lines at every 10 dB from -80 to 10 (ten lines). Vertical lines stop at 0 because
    // the input axis ends there.
    for (int db = (int) lowestDb; db <= (int) highestOutputDb; db += 10)
    {
        // Only the y of this point is used; the input value is just a placeholder on the axis.
        const auto y = plot.at (lowestDb, (float) db).y;
        g.setColour (theme.dimmed);
        g.drawHorizontalLine ((int) y, plot.area.getX(), plot.area.getRight());
        g.setColour (theme.text);
        g.drawText (juce::String (db), juce::Rectangle<float> (plot.area.getX() - 48.0f, y - 9.0f, 40.0f, 18.0f),
                    juce::Justification::centredRight);
        if (db <= 0)
        {
            const auto x = plot.at ((float) db, lowestDb).x;
            g.setColour (theme.dimmed);
            g.drawVerticalLine ((int) x, plot.area.getY(), plot.area.getBottom());
            g.setColour (theme.text);
            g.drawText (juce::String (db),
                        juce::Rectangle<float> (x - 20.0f, plot.area.getBottom() + 6.0f, 40.0f, 18.0f),
                        juce::Justification::centred);
        }
    }
    g.drawText ("input level (dB)",
                juce::Rectangle<float> (plot.area.getX(), plot.area.getBottom() + 26.0f, plot.area.getWidth(), 20.0f),
                juce::Justification::centred);
    // Rotates by a quarter turn about x = 18, so the label below reads bottom to top along the
    // left edge. Its rectangle is centred on that point. The caller's ScopedSaveState undoes the
    // rotation.
    g.addTransform (
        juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 18.0f, plot.area.getCentreY()));
    g.drawText ("output level (dB)",
                juce::Rectangle<float> (18.0f - 100.0f, plot.area.getCentreY() - 10.0f, 200.0f, 20.0f),
                juce::Justification::centred);
}
} // namespace

int main (int argc, char* argv[])
{
    // Anything that looks like an option, "--help" included, gets the usage text and exit status
    // 2.
    if (argc != 2 || juce::String (argv[1]).startsWith ("-"))
    {
        std::cerr << "usage: dovrel-level-curves OUTPUT.png\n"
                     "Draws the mid band's static level curve (thresholds -50 and -20 dB) in normal and\n"
                     "expansion mode at depth 0.5 and 1.\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // A relative name is taken from the current directory.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    const auto theme = OV::ThemeManager::builtInThemes().front();
    juce::Image image (juce::Image::RGB, 900, 620, true);
    juce::Graphics g (image);
    g.fillAll (theme.background);

    // The plot covers x 80 to 640 and y 60 to 560. The area to its right in the 900-pixel image
    // holds the legend.
    const Plot plot{juce::Rectangle<float> (80.0f, 60.0f, 560.0f, 500.0f)};
    {
        // Restores the font and the rotation that drawGrid leaves set, before the curves are
        // drawn.
        juce::Graphics::ScopedSaveState state (g);
        drawGrid (g, plot, theme);
    }

    // The defaults (mid band, thresholds -50 and -20 dB) are the ones the usage text and title
    // name. Only expansion and depth change per curve below.
    StaticLevelCurve::Settings settings;
    g.setColour (theme.dimmed.brighter (0.6f));
    // A dashed vertical line at each threshold, over the whole output range.
    for (auto threshold : {settings.thresholdBottomDb, settings.thresholdTopDb})
    {
        const auto top = plot.at (threshold, highestOutputDb);
        const float dashes[] = {6.0f, 5.0f};
        g.drawDashedLine ({top, plot.at (threshold, lowestDb)}, dashes, 2, 2.0f);
    }
    // The unity line from (-80, -80) to (0, 0). A curve's distance from it is the gain the band
    // applies.
    g.drawLine ({plot.at (lowestDb, lowestDb), plot.at (0.0f, 0.0f)}, 1.5f);

    struct Curve
    {
        bool expansion;
        float depth;
        juce::Colour colour;
        const char* label;
    };
    const Curve curves[] = {
        {false, 1.0f, theme.accent, "normal, depth 1"},
        {false, 0.5f, theme.accent.withMultipliedSaturation (0.5f).brighter (0.5f), "normal, depth 0.5"},
        {true, 1.0f, juce::Colour (0xffe3a74d), "expansion, depth 1"},
        {true, 0.5f, juce::Colour (0xffe3a74d).withMultipliedSaturation (0.5f).brighter (0.5f), "expansion, depth 0.5"},
    };

    float legendY = plot.area.getY();
    g.setFont (OV::getFontDaysOne (15.0f));
    for (const auto& curve : curves)
    {
        settings.expansion = curve.expansion;
        settings.depth = curve.depth;
        juce::Path path;
        const auto points = StaticLevelCurve::measure (settings);
        path.startNewSubPath (plot.at (points.front().inputDb, points.front().outputDb));
        for (const auto& point : points)
            path.lineTo (plot.at (point.inputDb, point.outputDb));
        g.setColour (curve.colour);
        g.strokePath (path, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // The swatch is filled while the curve's colour is still set; then the label switches to
        // the text colour. Entries are spaced 28 pixels apart.
        g.fillRect (juce::Rectangle<float> (plot.area.getRight() + 24.0f, legendY + 8.0f, 24.0f, 4.0f));
        g.setColour (theme.text);
        g.drawText (curve.label, juce::Rectangle<float> (plot.area.getRight() + 56.0f, legendY, 200.0f, 20.0f),
                    juce::Justification::centredLeft);
        legendY += 28.0f;
    }

    g.setColour (theme.text);
    g.setFont (OV::getFontDaysOne (20.0f));
    g.drawText ("Dovrel VX: static level curve of the mid band (thresholds -50 and -20 dB)",
                juce::Rectangle<float> (0.0f, 16.0f, 900.0f, 26.0f), juce::Justification::centred);

    output.getParentDirectory().createDirectory();
    // The file is deleted first because a JUCE FileOutputStream on an existing file writes from
    // its end instead of replacing it.
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    // Both a failed open and a failed encode give exit status 1. On success only the full path
    // goes to stdout.
    if (!stream.openedOk() || !png.writeImageToStream (image, stream))
    {
        std::cerr << "dovrel-level-curves: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }
    std::cout << output.getFullPathName() << "\n";
    return 0;
}
