// dovrel-icon: the app's icon, drawn from the product mark the editor shows (the
// same JUCE path data): the mark in the default theme's text colour on a rounded
// square of its background. Writes a scalable SVG and a PNG of the given size.
//
// Usage: dovrel-icon <out.svg> <out.png> <png size>

#include "PathData/DovrelPathData.h"
#include "Themes/ThemeManager.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
// Side length of the design canvas: both paths are built in these units, the SVG viewBox uses it
// as is, and the PNG scales from it.
constexpr float side = 256.0f;

// Both paths are stored in canvas coordinates, so the SVG and PNG writers draw the same shapes
// from one source.
struct Icon
{
    juce::Path background;
    juce::Path mark;
    juce::Colour backgroundColour, markColour;
};

Icon makeIcon()
{
    // The first built-in theme serves as the default theme.
    const auto theme = OV::ThemeManager::builtInThemes().front();

    Icon icon;
    icon.backgroundColour = theme.background;
    icon.markColour = theme.text;
    // An 8-unit margin on every side gives a square from 8 to 248, with a corner radius of 256 /
    // 6, about 42.7.
    icon.background.addRoundedRectangle (8.0f, 8.0f, side - 16.0f, side - 16.0f, side / 6.0f);

    icon.mark.loadPathFromData (vxLogoPathData, sizeof (vxLogoPathData));
    // The mark area is inset by 0.17 × 256 = 43.52 on each side, leaving 168.96 square; passing
    // true keeps the mark's proportions within it.
    const auto area = juce::Rectangle<float> (side, side).reduced (side * 0.17f);
    icon.mark.applyTransform (icon.mark.getTransformToScaleToFit (area, true));
    return icon;
}

juce::String svgNumber (float value)
{
    // Three decimals, then trailing zeros and the dot are trimmed: 12.500 becomes "12.5" and 8.000
    // becomes "8".
    return juce::String (value, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

juce::String svgPathData (const juce::Path& path)
{
    juce::String d;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        using E = juce::Path::Iterator::PathElementType;
        // Each path element maps to the SVG command with the same meaning: M, L, Q, C or Z.
        switch (it.elementType)
        {
        case E::startNewSubPath:
            d << "M" << svgNumber (it.x1) << " " << svgNumber (it.y1);
            break;
        case E::lineTo:
            d << "L" << svgNumber (it.x1) << " " << svgNumber (it.y1);
            break;
        case E::quadraticTo:
            d << "Q" << svgNumber (it.x1) << " " << svgNumber (it.y1) << " " << svgNumber (it.x2) << " "
              << svgNumber (it.y2);
            break;
        case E::cubicTo:
            d << "C" << svgNumber (it.x1) << " " << svgNumber (it.y1) << " " << svgNumber (it.x2) << " "
              << svgNumber (it.y2) << " " << svgNumber (it.x3) << " " << svgNumber (it.y3);
            break;
        case E::closePath:
            d << "Z";
            break;
        }
    }

    return d;
}

juce::String svgColour (juce::Colour colour)
{
    // Six hex digits with no alpha, so any transparency in the theme colour is dropped.
    return "#" + colour.toDisplayString (false).toLowerCase();
}

bool writeSvg (const Icon& icon, const juce::File& file)
{
    juce::String svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << (int) side << "\" height=\"" << (int) side
        << "\" viewBox=\"0 0 " << (int) side << " " << (int) side << "\">\n"
        << "  <path fill=\"" << svgColour (icon.backgroundColour) << "\" d=\"" << svgPathData (icon.background)
        << "\"/>\n"
        << "  <path fill=\"" << svgColour (icon.markColour) << "\" fill-rule=\""
        << (icon.mark.isUsingNonZeroWinding() ? "nonzero" : "evenodd") << "\" d=\"" << svgPathData (icon.mark)
        << "\"/>\n"
        << "</svg>\n";
    return file.replaceWithText (svg);
}

bool writePng (const Icon& icon, const juce::File& file, int size)
{
    // The image starts cleared to transparent, so the corners outside the rounded square stay
    // empty.
    juce::Image image (juce::Image::ARGB, size, size, true);
    {
        // The Graphics lives in its own block so that drawing finishes before the image is
        // encoded.
        juce::Graphics g (image);
        // Maps canvas units to pixels; for example, a size of 512 gives a factor of 2.
        g.addTransform (juce::AffineTransform::scale ((float) size / side));
        g.setColour (icon.backgroundColour);
        g.fillPath (icon.background);
        g.setColour (icon.markColour);
        g.fillPath (icon.mark);
    }

    // A JUCE FileOutputStream on an existing file writes from its end, so the old file is removed
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char* argv[])
{
    // A size that does not parse as a positive integer, such as "abc" (which reads as 0), is
    // rejected with exit code 2.
    if (argc != 4 || juce::String (argv[3]).getIntValue() <= 0)
    {
        std::cerr << "usage: dovrel-icon <out.svg> <out.png> <png size>\n";
        return 2;
    }

    const auto icon = makeIcon();
    // Relative arguments resolve against the working directory.
    const juce::File svg (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File png (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    // Because of short-circuiting, the PNG is not attempted if the SVG write fails.
    if (!writeSvg (icon, svg) || !writePng (icon, png, juce::String (argv[3]).getIntValue()))
    {
        std::cerr << "dovrel-icon: cannot write the icon\n";
        return 1;
    }

    return 0;
}
