#include <gtest/gtest.h>

#include "MouseEvents.h"

#include "editor/SettingsPanel.h"
#include "ScopedPreferencesHome.h"
#include "ThemedParent.h"

#include <map>
#include <memory>

using namespace Dovrel;

namespace SettingsPanelTest
{
using Rect = juce::Rectangle<int>;

/** One value as the file on disk holds it, bypassing the PropertiesFile in memory. */
juce::String valueOnDisk (const juce::File& file, const juce::String& key)
{
    if (auto xml = juce::parseXML (file))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");

    return "<missing>";
}

bool interceptsClicks (const juce::Component& component)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return self && children;
}

/** A panel under the editor's look, choosing among the editor's themes, with its
    preferences in a throw-away home. The panel is
    opened by each test, so that a test can first leave a preferences file behind. */
class SettingsPanelTest : public ::testing::Test
{
protected:
    // A choice is shown as the editor shows it: through the look.
    SettingsPanelTest()
    {
        themes.onChange = [this] { themed.setTheme (themes.current()); };
    }

    /** A preferences file as a user might leave it after editing it by hand. */
    void writePreferencesFile (const std::map<juce::String, juce::String>& values)
    {
        juce::XmlElement root ("PROPERTIES");
        for (const auto& [key, value] : values)
        {
            auto* entry = root.createNewChildElement ("VALUE");
            entry->setAttribute ("name", key);
            entry->setAttribute ("val", value);
        }

        ASSERT_TRUE (home.getPreferencesFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (root.writeTo (home.getPreferencesFile()));
    }

    SettingsPanel& open()
    {
        panel = std::make_unique<SettingsPanel> (themes, preferences, [this] { ++customThemeChanges; });
        panel->setSize (600, 361);
        themed.adopt (*panel);
        return *panel;
    }

    /** Lets the boxes' asynchronous change notifications run. */
    static void deliverAsyncNotifications() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    juce::String stored (const juce::String& key) const { return valueOnDisk (home.getPreferencesFile(), key); }

    /** Opened as the editor's gear button opens it. */
    void show()
    {
        panel->setVisible (true);
        panel->setInterceptsMouseClicks (true, true);
    }

    /** A click delivered as a window delivers it: to the topmost visible component under
        the point that takes clicks. Returns that component (nullptr when none takes it). */
    juce::Component* clickAt (juce::Point<int> position)
    {
        auto* target = panel->getComponentAt (position);

        if (auto* button = dynamic_cast<juce::Button*> (target))
        {
            button->triggerClick();
            deliverAsyncNotifications();
        }
        else if (target != nullptr)
        {
            target->mouseDown (mouseDownAt (*target, target->getLocalPoint (panel.get(), position.toFloat())));
        }

        return target;
    }

    static juce::MouseEvent mouseDownAt (juce::Component& component, juce::Point<float> position)
    {
        return mouseEventAt (component, position, juce::ModifierKeys::leftButtonModifier);
    }

    ScopedPreferencesHome home;
    OV::PreferencesManager preferences;
    ThemedParent themed;
    EditorThemes themes;
    int customThemeChanges = 0;
    std::unique_ptr<SettingsPanel> panel;
};

TEST_F (SettingsPanelTest, LayoutAtTheEditorsDefaultSize)
{
    auto& p = open();

    EXPECT_EQ (p.getPanelRectangle(), Rect (181, 68, 238, 225));

    const struct
    {
        const char* name;
        juce::Component& component;
        Rect bounds;
    } cases[] = {
        {"version label", p.versionLabel, {181, 68, 238, 56}},
        {"GUI label", p.themeLabel, {200, 124, 68, 32}},
        {"theme box", p.themeBox, {265, 127, 130, 26}},
        {"custom theme button", p.customThemeButton, {374, 133, 14, 14}},
        {"FPS label", p.frameRateLabel, {200, 156, 68, 32}},
        {"frame-rate box", p.frameRateBox, {265, 159, 130, 26}},
        {"logo", p.logo, {210, 203, 180, 75}},
        {"custom theme menu", p.customThemeMenu, {0, 0, 600, 361}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.component.getBounds(), c.bounds) << c.name;

    EXPECT_FLOAT_EQ (p.versionLabel.getFont().getHeight(), 56.0f * 0.5f);
    EXPECT_FLOAT_EQ (p.themeLabel.getFont().getHeight(), 32.0f / 1.55f);
    EXPECT_FLOAT_EQ (p.frameRateLabel.getFont().getHeight(), 32.0f / 1.55f);
    EXPECT_FLOAT_EQ (p.themeBoxLook.labelFont.getHeight(), 26.0f / 1.3f);
    EXPECT_FLOAT_EQ (p.frameRateBoxLook.itemFont.getHeight(), 26.0f / 1.3f);

    // The menu's editors sit in a narrower column with empty space between them.
    EXPECT_FLOAT_EQ (p.customThemeMenu.columnWidthDivisor, 10.0f);
    EXPECT_FLOAT_EQ (p.customThemeMenu.columnHeightDivisor, 6.0f);
    EXPECT_FLOAT_EQ (p.customThemeMenu.rowDivisor, 2.0f);
}

TEST_F (SettingsPanelTest, CustomThemeButtonStaysOnTheThemeBoxAtEverySize)
{
    auto& p = open();

    for (auto size : {juce::Point<int> (350, 211), juce::Point<int> (600, 361), juce::Point<int> (1000, 602),
                      juce::Point<int> (1500, 903)})
    {
        p.setSize (size.x, size.y);
        SCOPED_TRACE (size.toString());

        EXPECT_FALSE (p.customThemeButton.getBounds().isEmpty());
        EXPECT_TRUE (p.themeBox.getBounds().contains (p.customThemeButton.getBounds()));
        EXPECT_TRUE (p.getPanelRectangle().contains (p.logo.getBounds()));
        EXPECT_LE (p.frameRateBox.getBottom(), p.logo.getY());
    }
}

TEST_F (SettingsPanelTest, ChoosingAThemeStoresItAndShowsTheCustomButtonOnlyForCustom)
{
    auto& p = open();
    deliverAsyncNotifications();

    // In this order, so that the button is both shown and hidden again.
    for (const int id : {11, 3, 1, 11, 10})
    {
        SCOPED_TRACE (id);
        p.themeBox.setSelectedId (id, juce::sendNotificationSync);

        const auto custom = id == 11;
        EXPECT_EQ (stored ("theme"), juce::String (id));
        EXPECT_EQ (themes.getCurrentIndex(), id - 1);
        EXPECT_EQ (p.customThemeButton.isVisible(), custom);
        EXPECT_EQ (interceptsClicks (p.customThemeButton), custom);
        // The button covers the box's arrow while it is shown.
        EXPECT_EQ (p.themeBoxLook.drawArrow, !custom);
        EXPECT_TRUE (p.frameRateBoxLook.drawArrow);
    }

    // A built-in theme leaves the custom colours alone.
    EXPECT_EQ (themes.getThemes().back().background, juce::Colour (0xff000000));
    EXPECT_EQ (themes.getThemes().back().name, "Custom");
}

TEST_F (SettingsPanelTest, ListsEveryThemeAndRateInOrder)
{
    auto& p = open();

    ASSERT_EQ (p.themeBox.getNumItems(), (int) themes.getThemes().size());
    for (int i = 0; i < p.themeBox.getNumItems(); ++i)
    {
        EXPECT_EQ (p.themeBox.getItemId (i), i + 1);
        EXPECT_EQ (p.themeBox.getItemText (i), themes.getThemes()[(size_t) i].name);
    }

    const juce::StringArray rates{"30", "60", "144"};
    ASSERT_EQ (p.frameRateBox.getNumItems(), rates.size());
    for (int i = 0; i < rates.size(); ++i)
    {
        EXPECT_EQ (p.frameRateBox.getItemId (i), i + 1);
        EXPECT_EQ (p.frameRateBox.getItemText (i), rates[i]);
    }

    EXPECT_EQ (p.themeBox.getName(), "");
    EXPECT_EQ (p.frameRateBox.getName(), "");
    EXPECT_EQ (p.themeLabel.getText(), "GUI");
    EXPECT_EQ (p.frameRateLabel.getText(), "FPS");
}

TEST_F (SettingsPanelTest, ChoosingARateStoresItAndSetsTheFrameRate)
{
    auto& p = open();
    deliverAsyncNotifications();

    const struct
    {
        int id, frameRate;
    } cases[] = {{3, 144}, {1, 30}, {2, 60}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        p.frameRateBox.setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (p.frameRate, c.frameRate);
        EXPECT_EQ (stored ("fps"), juce::String (c.id));
    }
}

TEST_F (SettingsPanelTest, StoredChoicesApplyOnceTheNotificationsRunAndBadOnesFallBack)
{
    const juce::String absent = "<absent>";

    const struct
    {
        const char* what;
        juce::String theme, fps;
        int themeId, frameRate;
    } cases[] = {
        {"no file entries", absent, absent, 1, 60},
        {"valid choices", "5", "3", 5, 144},
        {"custom theme, slowest rate", "11", "1", 11, 30},
        {"theme zero", "0", "2", 1, 60},
        {"theme past the list", "12", "3", 1, 144},
        {"negative theme", "-3", "1", 1, 30},
        {"rate zero", "4", "0", 4, 60},
        {"rate past the list", "4", "4", 4, 60},
        {"negative rate", "2", "-1", 2, 60},
        {"text", "blue", "fast", 1, 60},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Each case reads its own file afresh; closing first keeps the last case's file
        // from being saved over the new one.
        preferences.closeFiles();
        themes.select (0);

        std::map<juce::String, juce::String> values;
        if (c.theme != absent)
            values["theme"] = c.theme;
        if (c.fps != absent)
            values["fps"] = c.fps;
        writePreferencesFile (values);

        auto& p = open();
        EXPECT_EQ (p.frameRate, 60); // nothing applies before the notifications run

        deliverAsyncNotifications();

        EXPECT_EQ (p.themeBox.getSelectedId(), c.themeId);
        EXPECT_EQ (themes.getCurrentIndex(), c.themeId - 1);
        EXPECT_EQ (p.customThemeButton.isVisible(), c.themeId == 11);
        EXPECT_EQ (p.frameRate, c.frameRate);
        // The choice applied is written back, replacing whatever could not be used.
        EXPECT_EQ (stored ("theme"), juce::String (c.themeId));
        EXPECT_EQ (stored ("fps"), juce::String (p.frameRateBox.getSelectedId()));

        panel.reset();
    }
}

TEST_F (SettingsPanelTest, VersionAndLinks)
{
    auto& p = open();
    const juce::String site = DOVREL_WEBSITE;

    EXPECT_EQ (p.versionLabel.getText(), "v1.1.1");
    EXPECT_EQ (p.versionLabel.getJustificationType(), juce::Justification::centred);

    const auto& update = p.logo.getFirstLink();
    EXPECT_EQ (update.getButtonText(), "Update");
    EXPECT_EQ (update.getURL().toString (true),
               site + "/plugin-version-check/?product-tag=Plugin-Dovrel-VX&product-version=1.1.1");

    const auto& bugReport = p.logo.getSecondLink();
    EXPECT_EQ (bugReport.getButtonText(), "Bug Report");
    EXPECT_EQ (bugReport.getURL().toString (true), site + "/bug-report");

    const auto& home = p.logo.getLogoLink();
    EXPECT_EQ (home.getButtonText(), "");
    EXPECT_EQ (home.getURL().toString (true), site);
}

TEST_F (SettingsPanelTest, TheChosenThemeReachesEveryChild)
{
    auto& p = open();
    deliverAsyncNotifications();
    p.themeBox.setSelectedId (6, juce::sendNotificationSync);
    const auto theme = themes.getThemes()[5]; // "Sienna": four distinct colours

    juce::Image image (juce::Image::ARGB, 600, 361, true);
    {
        juce::Graphics g (image);
        p.paintEntireComponent (g, false);
    }

    EXPECT_EQ (p.fillColour, theme.background);
    EXPECT_EQ (p.outlineColour, theme.dimmed);
    // On the panel where no child draws.
    EXPECT_EQ (image.getPixelAt (185, 190).getARGB(), theme.background.getARGB());

    EXPECT_EQ (p.versionLabel.findColour (juce::Label::textColourId), theme.dimmed);
    EXPECT_EQ (p.themeLabel.findColour (juce::Label::textColourId), theme.text);
    EXPECT_EQ (p.frameRateLabel.findColour (juce::Label::textColourId), theme.text);
    EXPECT_EQ (p.logo.mainColour, theme.text);
    EXPECT_EQ (p.logo.accentColour, theme.accent);

    for (auto* look : {&p.themeBoxLook, &p.frameRateBoxLook})
    {
        EXPECT_EQ (look->backgroundColour, theme.background);
        EXPECT_EQ (look->foregroundColour, theme.text);
    }

    EXPECT_EQ (p.customThemeMenu.fillColour, theme.background);
    EXPECT_EQ (p.customThemeMenu.outlineColour, theme.dimmed);
    EXPECT_EQ (p.customThemeMenu.displayColours.background, theme.background);
    EXPECT_EQ (p.customThemeMenu.displayColours.text, theme.text);
    EXPECT_EQ (p.customThemeMenu.displayColours.dimmed, theme.dimmed);
    EXPECT_EQ (p.customThemeMenu.displayColours.accent, theme.accent);

    EXPECT_EQ (p.customThemeButtonLook.iconColour, theme.text);
    EXPECT_EQ (p.customThemeButtonLook.iconDownColour, theme.accent);
    EXPECT_EQ (p.customThemeButtonLook.outlineColour, juce::Colour (0xff292929));
    EXPECT_EQ (p.customThemeButtonLook.boxFillColour, juce::Colour (0xffbebebe));
    EXPECT_EQ (p.customThemeButtonLook.boxFillDownColour, juce::Colour (0xfff24f4f));
}

TEST_F (SettingsPanelTest, ClicksInsideThePanelKeepItOpenAndOnTheWashCloseIt)
{
    open();
    deliverAsyncNotifications();
    show();

    // Inside the rounded panel, left of the "GUI" label and above the logo: no control there.
    EXPECT_EQ (clickAt ({185, 190}), panel.get());
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (interceptsClicks (*panel));

    // Where the custom theme button would be: hidden for a built-in theme, so the box beneath
    // it takes the click.
    auto* underButton = panel->getComponentAt (panel->customThemeButton.getBounds().getCentre());
    EXPECT_TRUE (underButton == &panel->themeBox || panel->themeBox.isParentOf (underButton));

    EXPECT_EQ (clickAt ({10, 10}), panel.get());
    EXPECT_FALSE (panel->isVisible());
    EXPECT_FALSE (interceptsClicks (*panel));
}

TEST_F (SettingsPanelTest, CustomThemeButtonOpensTheMenuAboveThePanel)
{
    auto& p = open();
    deliverAsyncNotifications();
    p.themeBox.setSelectedId (11, juce::sendNotificationSync);
    show();

    EXPECT_EQ (clickAt (p.customThemeButton.getBounds().getCentre()), &p.customThemeButton);
    EXPECT_TRUE (p.customThemeMenu.isVisible());
    EXPECT_TRUE (interceptsClicks (p.customThemeMenu));

    // The menu's own edits reach the editor's callback.
    p.customThemeMenu.saveCustomColours();
    EXPECT_EQ (customThemeChanges, 1);

    // A click on the wash closes the menu first, then the panel.
    EXPECT_EQ (clickAt ({10, 10}), &p.customThemeMenu);
    EXPECT_FALSE (p.customThemeMenu.isVisible());
    EXPECT_FALSE (interceptsClicks (p.customThemeMenu));
    EXPECT_TRUE (p.isVisible());

    EXPECT_EQ (clickAt ({10, 10}), &p);
    EXPECT_FALSE (p.isVisible());
}
} // namespace SettingsPanelTest
