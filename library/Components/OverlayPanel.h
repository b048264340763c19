#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OV
{
/** Base of the full-window overlays: a translucent wash over the whole component with a
    rounded panel in the middle. A click outside the panel hides the overlay.

    Derived classes set cornerSize and outlineThickness in their resized() before calling
    OverlayPanel::resized(), and cut their children's bounds from layoutRectangle. The two
    colours are pushed by the derived class or by the owner before each paint.
*/
class OverlayPanel : public juce::Component
{
public:
    /** The panel's margins are the component's width / widthDivisor and
        height / heightDivisor, truncated. */
    OverlayPanel (float widthDivisor, float heightDivisor);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** The panel rectangle as laid out by the last resized(). */
    juce::Rectangle<int> getPanelRectangle() const noexcept { return panelRectangle; }

    /** True when (x, y) lies on the panel: left and top edges included, right and bottom
        edges excluded. */
    bool isOnPanel (juce::Point<float> position) const noexcept;

    static constexpr juce::uint32 washColour = 0xbf292929;

    juce::Colour fillColour{0xffffffff};
    juce::Colour outlineColour{0xff000000};
    float cornerSize = 0.0f;
    float outlineThickness = 0.0f;

protected:
    juce::Rectangle<int> layoutRectangle;
    juce::Rectangle<int> panelRectangle;
    float widthDivisor;
    float heightDivisor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayPanel)
};
} // namespace OV
