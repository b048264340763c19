#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OV
{
/** The maker's two-tone logo with two text links in a strip beneath it; the logo
    itself is a third link to the maker's home page.

    The owner pushes its theme into mainColour (wave mark, separator, link texts) and
    accentColour (the rest of the mark) before the logo paints.
*/
class OVLogo : public juce::Component
{
public:
    OVLogo (const juce::String& firstLinkText, const juce::URL& firstLinkURL, const juce::String& secondLinkText,
            const juce::URL& secondLinkURL, const juce::URL& logoLinkURL);

    /** The maker's pages, all on the web site the build is configured with. The
        version check page learns which product and version asks through the query. */
    static juce::URL getHomePageURL();
    static juce::URL getBugReportURL();
    static juce::URL getVersionCheckURL (const juce::String& productTag, const juce::String& productVersion);

    const juce::HyperlinkButton& getFirstLink() const noexcept { return firstLink; }
    const juce::HyperlinkButton& getSecondLink() const noexcept { return secondLink; }
    const juce::HyperlinkButton& getLogoLink() const noexcept { return logoLink; }

    juce::Rectangle<float> getLogoBounds() const noexcept { return logoRectangle; }
    juce::Rectangle<float> getSeparatorBounds() const noexcept { return separatorRectangle; }
    float getLinkFontHeight() const noexcept { return linkFontHeight; }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Colour mainColour{0xfff1f1f1};
    juce::Colour accentColour{0xffe3a74d};

private:
    float linkStripDivisor = 4.2f;
    float firstLinkDivisor = 2.55f;
    float gapDivisor = 40.0f;
    float separatorInsetDivisor = 8.0f;
    float logoMarginDivisorX = 18.0f;
    float logoMarginDivisorY = 4.5f;
    float linkFontDivisor = 1.05f;

    juce::Rectangle<int> area;
    juce::Rectangle<int> firstLinkRectangle;
    juce::Rectangle<int> secondLinkRectangle;
    juce::Rectangle<float> logoRectangle;
    juce::Rectangle<float> separatorRectangle;
    float linkFontHeight = 0.0f;

    // The outlines never change, so they are parsed once rather than at every paint.
    juce::Path fullLogo, waveOnly;

    juce::HyperlinkButton firstLink, secondLink, logoLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OVLogo)
};
} // namespace OV
