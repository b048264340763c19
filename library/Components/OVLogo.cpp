/*
 * Draws the two-tone mark and lays out the three links. The constructor parses both outlines once
 * and adds the links as children. resized splits the bounds into a logo area above a link strip
 * using the divisor fields and stores the rectangles that paint reads. paint fills both outlines
 * with one shared fit, strokes a separator between the two links and recolours the link texts. The
 * static helpers build the maker's page URLs from the build's configured web site.
 */
#include "OVLogo.h"

#include "PathData/OVPathData.h"
#include "Resources/FontDaysOne.h"

namespace OV
{
OVLogo::OVLogo (const juce::String& firstLinkText, const juce::URL& firstLinkURL, const juce::String& secondLinkText,
                const juce::URL& secondLinkURL, const juce::URL& logoLinkURL)
    : firstLink (firstLinkText, firstLinkURL), secondLink (secondLinkText, secondLinkURL), logoLink ({}, logoLinkURL)
{
    // sizeof yields the byte count only because the path data are arrays, not pointers.
    fullLogo.loadPathFromData (fullLogoPathData, sizeof (fullLogoPathData));
    waveOnly.loadPathFromData (waveOnlyPathData, sizeof (waveOnlyPathData));

    addAndMakeVisible (firstLink);
    addAndMakeVisible (secondLink);
    addAndMakeVisible (logoLink);
}

juce::URL OVLogo::getHomePageURL()
{
    return juce::URL (DOVREL_WEBSITE);
}

juce::URL OVLogo::getBugReportURL()
{
    return getHomePageURL().getChildURL ("bug-report");
}

// For the tag "x" and version "1.0", this gives the home page's plugin-version-check/ child with
// product-tag=x and product-version=1.0 in the query.
juce::URL OVLogo::getVersionCheckURL (const juce::String& productTag, const juce::String& productVersion)
{
    return getHomePageURL()
        .getChildURL ("plugin-version-check/")
        .withParameter ("product-tag", productTag)
        .withParameter ("product-version", productVersion);
}

void OVLogo::paint (juce::Graphics& g)
{
    // Both outlines share one coordinate space, so the full mark's fit places the wave
    // exactly over its part of the mark.
    const auto fit = fullLogo.getTransformToScaleToFit (logoRectangle, true, juce::Justification::centred);

    g.setColour (accentColour);
    g.fillPath (fullLogo, fit);

    g.setColour (mainColour);
    g.fillPath (waveOnly, fit);

    const auto x = separatorRectangle.getCentreX();
    juce::Path separator;
    separator.startNewSubPath (x, separatorRectangle.getY());
    separator.lineTo (x, separatorRectangle.getBottom());
    // The stroke is as wide as the gap between the links, so the separator fills it; its colour is
    // mainColour, still set from the wave fill.
    g.strokePath (separator, juce::PathStrokeType (separatorRectangle.getWidth(), juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));

    // Set here so that a mainColour pushed by the owner reaches the links at the next paint.
    firstLink.setColour (juce::HyperlinkButton::textColourId, mainColour);
    secondLink.setColour (juce::HyperlinkButton::textColourId, mainColour);
}

void OVLogo::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    area = getLocalBounds();
    // For a 420 × 210 logo: strip 50 high at y 160, first link 164 wide, gap 6, second link at x
    // 170 and 250 wide, separator 6 wide from y 166 and 38 high. The jmin clamps keep each part
    // inside the bounds when a divisor is below 1.
    const auto stripHeight = juce::jmin ((int) ((float) height / linkStripDivisor), height);
    area.setHeight (height - stripHeight);
    const auto stripY = area.getBottom();

    const auto firstWidth = juce::jmin ((int) ((float) width / firstLinkDivisor), width);
    firstLinkRectangle = {0, stripY, firstWidth, stripHeight};

    const auto rest = width - firstWidth;
    const auto gap = juce::jmin ((int) ((float) rest / gapDivisor), rest);
    secondLinkRectangle = {firstWidth + gap, stripY, rest - gap, stripHeight};

    const auto inset = (int) ((float) stripHeight / separatorInsetDivisor);
    separatorRectangle =
        juce::Rectangle<int> (firstWidth, stripY + inset, gap, juce::jmax (0, stripHeight - 2 * inset)).toFloat();

    const auto areaWidth = (float) area.getWidth();
    const auto areaHeight = (float) area.getHeight();
    const auto marginX = areaWidth / logoMarginDivisorX;
    const auto marginY = areaHeight / logoMarginDivisorY;
    // In the same example, the margins are about 23.3 and 35.6, giving a logo about 373 × 89.
    logoRectangle = {marginX, marginY, juce::jmax (0.0f, areaWidth - 2.0f * marginX),
                     juce::jmax (0.0f, areaHeight - 2.0f * marginY)};
    // The logo link covers the mark's rectangle, so a click anywhere on the logo follows it.
    logoLink.setBounds (logoRectangle.toNearestInt());

    linkFontHeight = (float) stripHeight / linkFontDivisor;

    for (auto* link : {&firstLink, &secondLink})
    {
        // The font is reset on every resize because its height follows the strip height; 50 / 1.05
        // gives about 47.6.
        link->setFont (getFontDaysOne (linkFontHeight), false, juce::Justification::centred);
        link->repaint();
    }

    firstLink.setBounds (firstLinkRectangle);
    secondLink.setBounds (secondLinkRectangle);
}
} // namespace OV
