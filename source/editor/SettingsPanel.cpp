/*
 * Builds the settings overlay and keeps its two choices in step with the preferences. The
 * constructor fills the theme box from the EditorThemes list and the rate box from
 * frameRateOptions, then restores the stored item IDs through validItemId. Asynchronous
 * notifications then run themeChanged and frameRateChanged, which store the IDs, update themes and
 * frameRate, and show the custom theme's button. lookAndFeelChanged copies the current theme's
 * colours into the OV parts' colour fields. resized splits layoutRectangle into a version strip,
 * two label and box rows, and the logo area.
 */
#include "editor/SettingsPanel.h"

#include "editor/looks/ThemeLook.h"

namespace Dovrel
{
namespace
{
    // Item IDs are 1-based, so ID 1 is the first theme in the list.
    constexpr int defaultThemeId = 1;
    // ID 2 stands for frameRateOptions[1], 60 Hz, which matches frameRate's initial value.
    constexpr int defaultFrameRateId = 2;
} // namespace

// The preferences pointer read here serves both restored choices, and the custom menu receives the
// editor's callback by move.
SettingsPanel::SettingsPanel (EditorThemes& themesToUse, OV::PreferencesManager& preferencesToUse,
                              std::function<void()> onCustomThemeChanged)
    : OV::OverlayPanel (3.3f, 5.3f),
      customThemeMenu (40.0f, 65.0f, 1.0f, 1.0f, preferencesToUse, std::move (onCustomThemeChanged), true),
      themes (themesToUse),
      preferences (preferencesToUse),
      themeBoxLook (OV::SimpleDropdownLook::outlined, juce::Justification::left, true),
      frameRateBoxLook (OV::SimpleDropdownLook::outlined, juce::Justification::left, true),
      customThemeButtonLook (OV::PathDatas::settingsButton, sizeof (OV::PathDatas::settingsButton)),
      logo ("Update", OV::OVLogo::getVersionCheckURL (productTag, DOVREL_VERSION_STRING), "Bug Report",
            OV::OVLogo::getBugReportURL(), OV::OVLogo::getHomePageURL())
{
    versionLabel.setText (juce::String ("v") + DOVREL_VERSION_STRING, juce::dontSendNotification);
    versionLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (versionLabel);

    auto* settings = preferences.getUserSettings();

    const auto& list = themes.getThemes();
    // IDs start at 1 because a JUCE ComboBox treats ID 0 as "nothing selected".
    for (size_t i = 0; i < list.size(); ++i)
        themeBox.addItem (list[i].name, (int) i + 1);

    themeBox.setLookAndFeel (&themeBoxLook);
    themeBox.onChange = [this] { themeChanged(); };
    // A stored value outside 1..list size falls back: with four themes, a stored 0 or 7 becomes 1.
    const auto storedThemeId =
        validItemId (settings->getIntValue ("theme", defaultThemeId), (int) list.size(), defaultThemeId);
    // The stored theme is the current one from the start, so that a reopened window
    // never shows a frame in another theme; the editor listens only later.
    themes.select (storedThemeId - 1);
    // Asynchronous, so that the handler applies the stored theme once the panel is open.
    themeBox.setSelectedId (storedThemeId, juce::sendNotificationAsync);
    addAndMakeVisible (themeBox);

    themeLabel.setText ("GUI", juce::dontSendNotification);
    themeLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (themeLabel);

    for (size_t i = 0; i < frameRateOptions.size(); ++i)
        frameRateBox.addItem (juce::String (frameRateOptions[i]), (int) i + 1);

    frameRateBox.setLookAndFeel (&frameRateBoxLook);
    frameRateBox.onChange = [this] { frameRateChanged(); };
    // A stored 3 selects 144 Hz, while a stored 5 falls back to ID 2 (60 Hz); the async
    // notification later runs frameRateChanged, which sets frameRate.
    frameRateBox.setSelectedId (validItemId (settings->getIntValue ("fps", defaultFrameRateId),
                                             (int) frameRateOptions.size(), defaultFrameRateId),
                                juce::sendNotificationAsync);
    addAndMakeVisible (frameRateBox);

    frameRateLabel.setText ("FPS", juce::dontSendNotification);
    frameRateLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (frameRateLabel);

    customThemeButton.setLookAndFeel (&customThemeButtonLook);
    // Opening the menu also turns its mouse handling on, since it was added with clicks off.
    customThemeButton.onClick = [this]
    {
        customThemeMenu.setVisible (true);
        customThemeMenu.setInterceptsMouseClicks (true, true);
    };
    // Hidden and deaf to clicks until themeChanged finds the custom theme chosen.
    addChildComponent (customThemeButton);
    customThemeButton.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (logo);

    // Last, so that the menu lies above everything else of the panel when opened.
    addChildComponent (customThemeMenu);
    // While hidden, the full-panel menu must not swallow clicks meant for the controls beneath.
    customThemeMenu.setInterceptsMouseClicks (false, false);

    // On its own the panel draws in the default theme; a theme look above it takes over
    // when it is added.
    lookAndFeelChanged();
}

void SettingsPanel::themeChanged()
{
    // Validated again because getSelectedId returns 0 when nothing is selected, which then maps to
    // the default theme.
    const auto id = validItemId (themeBox.getSelectedId(), (int) themes.getThemes().size(), defaultThemeId);

    preferences.getUserSettings()->setValue ("theme", id);
    preferences.saveIfNeeded();

    // The custom theme is the last item, so with four themes ID 4 is custom.
    const auto isCustom = id == customThemeId();
    customThemeButton.setVisible (isCustom);
    customThemeButton.setInterceptsMouseClicks (isCustom, isCustom);
    // The custom theme's button sits where the box draws its arrow.
    themeBoxLook.drawArrow = !isCustom;

    // Last: the owner shows the theme, which reaches this panel's looks too.
    themes.select (id - 1);
    repaint();
}

void SettingsPanel::frameRateChanged()
{
    const auto id = validItemId (frameRateBox.getSelectedId(), (int) frameRateOptions.size(), defaultFrameRateId);

    preferences.getUserSettings()->setValue ("fps", id);
    preferences.saveIfNeeded();

    // Item IDs are 1-based, so ID 3 reads index 2, 144 Hz.
    frameRate = frameRateOptions[(size_t) (id - 1)];
}

int SettingsPanel::customThemeId() const
{
    // Equals the list length because IDs run from 1 to size.
    return (int) themes.getThemes().size();
}

int SettingsPanel::validItemId (int id, int numItems, int fallback) noexcept
{
    // For example, (3, 3, 1) returns 3, and (4, 3, 1) or (0, 3, 1) returns 1.
    return id >= 1 && id <= numItems ? id : fallback;
}

void SettingsPanel::lookAndFeelChanged()
{
    // The OV parts keep their colours as fields.
    const auto theme = ThemeLook::themeFor (*this);

    // fillColour and outlineColour belong to OV::OverlayPanel and are read when it draws.
    fillColour = theme.background;
    outlineColour = theme.dimmed;

    versionLabel.setColour (juce::Label::textColourId, theme.dimmed);
    themeLabel.setColour (juce::Label::textColourId, theme.text);
    frameRateLabel.setColour (juce::Label::textColourId, theme.text);

    logo.mainColour = theme.text;
    logo.accentColour = theme.accent;

    // Both dropdowns take identical colours; only their fonts and arrows are set elsewhere.
    for (auto* look : {&themeBoxLook, &frameRateBoxLook})
    {
        look->backgroundColour = theme.background;
        look->foregroundColour = theme.text;
    }

    customThemeMenu.fillColour = theme.background;
    customThemeMenu.outlineColour = theme.dimmed;
    customThemeMenu.displayColours = {theme.background, theme.text, theme.dimmed, theme.accent};

    customThemeButtonLook.iconColour = theme.text;
    customThemeButtonLook.iconDownColour = theme.accent;
    // The button's outline and box fills are fixed colours that do not follow the theme.
    customThemeButtonLook.outlineColour = juce::Colour (0xff292929);
    customThemeButtonLook.boxFillColour = juce::Colour (0xffbebebe);
    customThemeButtonLook.boxFillDownColour = juce::Colour (0xfff24f4f);
}

void SettingsPanel::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // These are set before OverlayPanel::resized runs, and layoutRectangle is read only after that
    // call.
    cornerSize = (float) height / 40.0f;
    outlineThickness = (float) height / 65.0f;
    OV::OverlayPanel::resized();

    // The menu's grid divisors are reassigned on every resize, before its bounds are set.
    customThemeMenu.columnWidthDivisor = 10.0f;
    customThemeMenu.columnHeightDivisor = 6.0f;
    customThemeMenu.rowDivisor = 2.0f;

    auto area = layoutRectangle;
    const auto x = area.getX();
    const auto w = area.getWidth();

    // The top quarter holds the version: with a layout height of 400, the strip is 100 and 300
    // remains.
    const auto versionArea = area.removeFromTop ((int) ((float) area.getHeight() * 0.25f));
    versionLabel.setFont (OV::getFontDaysOne ((float) versionArea.getHeight() * 0.5f));

    // From those 300, rowHeight is 57; with w = 350, labelWidth is 100, rest 250, zoneWidth 238,
    // and the box insets are 23 by 6.
    const auto rowHeight = (int) ((float) area.getHeight() / 5.2f);
    const auto labelWidth = (int) ((float) w / 3.5f);
    const auto zoneX = x + labelWidth;
    const auto rest = w - labelWidth;
    const auto zoneWidth = rest - (int) ((float) rest / 20.0f);
    const auto boxInsetX = zoneWidth / 10;
    const auto boxInsetY = rowHeight / 9;
    const auto labelFont = OV::getFontDaysOne ((float) rowHeight / 1.55f);

    const auto themeRow = area.removeFromTop (rowHeight);
    const auto frameRateRow = area.removeFromTop (rowHeight);

    // Labels start a twelfth of the width in from the left and may run into the box zone, which
    // begins at x + labelWidth.
    const auto labelIn = [&] (juce::Rectangle<int> row)
    { return juce::Rectangle<int> (x + (int) ((float) w / 12.0f), row.getY(), labelWidth, row.getHeight()); };
    const auto boxIn = [&] (juce::Rectangle<int> row)
    { return juce::Rectangle<int> (zoneX, row.getY(), zoneWidth, row.getHeight()).reduced (boxInsetX, boxInsetY); };

    themeLabel.setFont (labelFont);
    frameRateLabel.setFont (labelFont);

    // A square about one row high, in the theme box's right end.
    const auto pieces = rowHeight > 0 ? zoneWidth / rowHeight : 0;
    // Dividing twice rounds the side up to about one row: 238 / 57 gives 4 pieces, and 238 / 4
    // gives a side of 59; a zero row height gives a zero side.
    const auto side = pieces > 0 ? zoneWidth / pieces : 0;
    // With side 59 the inset is 16, so the button is 27 by 25 and sits rest / 7.5 (33) in from the
    // right edge.
    const auto buttonInset = (int) ((float) side / 3.5f);
    const juce::Rectangle<int> buttonArea (x + w - side - (int) ((float) rest / 7.5f) + buttonInset,
                                           themeRow.getY() + buttonInset, juce::jmax (0, side - 2 * buttonInset),
                                           juce::jmax (0, rowHeight - 2 * buttonInset));

    // The logo takes whatever height the two rows leave, inset an eighth of the width on each
    // side.
    const auto logoArea = area.reduced ((int) ((float) w * 0.125f), (int) ((float) area.getHeight() / 7.0f));

    const auto themeBoxArea = boxIn (themeRow);
    // The font follows the theme box's inset height and is shared by both boxes and their item
    // lists.
    const auto boxFont = OV::getFontDaysOne ((float) themeBoxArea.getHeight() / 1.3f);
    for (auto* look : {&themeBoxLook, &frameRateBoxLook})
    {
        look->labelFont = boxFont;
        look->itemFont = boxFont;
    }

    // The custom menu covers the whole panel, not just layoutRectangle.
    customThemeMenu.setBounds (0, 0, width, height);
    versionLabel.setBounds (versionArea);
    themeLabel.setBounds (labelIn (themeRow));
    themeBox.setBounds (themeBoxArea);
    customThemeButton.setBounds (buttonArea);
    frameRateLabel.setBounds (labelIn (frameRateRow));
    frameRateBox.setBounds (boxIn (frameRateRow));
    logo.setBounds (logoArea);
}
} // namespace Dovrel
