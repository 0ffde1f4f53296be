/*
 * Checks the appearance pane and the about pane by working their widgets. For appearance, a click
 * or choice must reach the settings and redraw the preview dots, and a change made in the settings
 * must come back to the controls. For the about pane, the texts, links and opened addresses are
 * compared in English and Russian. The language comes either from the test parameter or from a
 * source the test installs and must remove again.
 */
#include "app/prefs/AboutPane.h"
#include "app/prefs/AppearancePane.h"

#include "app/prefs/PrefsFixture.h"
#include "app/text/Localization.h"
#include "app/widgets/Dot.h"
#include "app/widgets/Link.h"
#include "support/WidgetInput.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace orvane {
namespace {

using test::choose;

class AppearancePaneTest : public test::PrefsTest {
protected:
    // The pane is built in the constructor, before SetUp runs, so the base class must have its
    // settings ready by then.
    AppearancePaneTest() : pane(*settings) {}
    // The dots are looked up anew on each call and come in child order, which the tests use as the
    // order of rising level.
    QList<Dot*> preview() const { return pane.findChild<QWidget*>("preview")->findChildren<Dot*>(); }
    QStringList previewSymbols() const
    {
        QStringList symbols;
        for (Dot* dot : preview())
            symbols << dot->symbolName();
        return symbols;
    }

    AppearancePane pane;
};

TEST_F(AppearancePaneTest, ColourBlindModeTurnsThePreviewIntoShapes)
{
    ASSERT_EQ(preview().size(), 3);
    // Without the mode the three dots share one shape, so colour alone tells them apart.
    EXPECT_EQ(previewSymbols(), (QStringList{"circle.fill", "circle.fill", "circle.fill"}));
    pane.findChild<QCheckBox*>("s.colorBlind")->click();
    EXPECT_TRUE(settings->colorBlind());
    EXPECT_EQ(previewSymbols(), (QStringList{"circle.fill", "triangle.fill", "exclamationmark.octagon.fill"}));
    // One write for one click: redrawing the preview saves nothing more.
    EXPECT_EQ(local->writes, std::vector<std::string>{"colorBlind"});
}

TEST_F(AppearancePaneTest, MonochromeShowsTheDotsInOneColourAtRisingOpacity)
{
    // Option 2 is the monochrome theme, and option 1, checked further down, is the soft one.
    choose(*pane.findChild<QComboBox*>("s.theme"), 2);
    EXPECT_EQ(settings->theme(), DotTheme::mono);
    const auto dots = preview();
    // rgb() leaves opacity out, so this compares the colour alone. The alpha checks that follow
    // cover what sets the dots apart.
    EXPECT_EQ(dots[0]->color().rgb(), dots[2]->color().rgb());
    EXPECT_LT(dots[0]->color().alphaF(), dots[1]->color().alphaF());
    EXPECT_LT(dots[1]->color().alphaF(), dots[2]->color().alphaF());
}

TEST_F(AppearancePaneTest, TheGlyphPickerIsFourIconButtonsOfOneGroup)
{
    QButtonGroup& glyphs = pane.glyphs();
    ASSERT_EQ(glyphs.buttons().size(), 4);
    EXPECT_TRUE(glyphs.exclusive());
    for (QAbstractButton* button : glyphs.buttons()) {
        // The buttons carry no text, so the accessible name is what tells a screen reader which
        // glyph each one picks.
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(button->accessibleName().startsWith(loc("s.glyph") + ": "));
    }
    // The group's ids are the Glyph values, while buttons() goes by position: the second button
    // stands for gauge.
    EXPECT_TRUE(glyphs.button(int(Glyph::pulse))->isChecked());
    glyphs.buttons()[1]->click();
    EXPECT_EQ(settings->glyph(), Glyph::gauge);
    // The glyph is stored by its symbol name, not by its number, so changing these names would
    // lose choices already saved.
    EXPECT_EQ(local->values.at("glyph").get<std::string>(), "gauge.medium");
    settings->setGlyph(Glyph::chip); // from a synced file
    EXPECT_TRUE(glyphs.button(int(Glyph::chip))->isChecked());
    // The group is exclusive, so checking one button unchecks the one clicked before.
    EXPECT_FALSE(glyphs.button(int(Glyph::gauge))->isChecked());
}

TEST_F(AppearancePaneTest, SettingsChangedElsewhereShowWithoutBeingSavedAgain)
{
    // The pane was built before these calls, so its controls can show the new values only by
    // following the settings.
    settings->setColorBlind(true);
    settings->setTheme(DotTheme::soft);
    settings->setSync(true);
    local->writes.clear();
    EXPECT_TRUE(pane.findChild<QCheckBox*>("s.colorBlind")->isChecked());
    EXPECT_EQ(pane.findChild<QComboBox*>("s.theme")->currentIndex(), 1);
    EXPECT_TRUE(pane.findChild<QCheckBox*>("s.sync")->isChecked());
    EXPECT_EQ(saves(), 0u);
}

TEST_F(AppearancePaneTest, TurningSyncOnCopiesTheStoredSettingsToTheCloudOnce)
{
    // Set while sync is still off, so the theme can reach the cloud only through the copy made
    // when sync is turned on.
    settings->setTheme(DotTheme::soft);
    pane.findChild<QCheckBox*>("s.sync")->click();
    EXPECT_TRUE(settings->sync());
    EXPECT_EQ(cloud->store.values.at("theme").get<std::string>(), "soft");
    EXPECT_EQ(cloud->synchronizations, 1);
    // The switch itself is left out of the copy, so turning sync on here does not turn it on
    // elsewhere.
    EXPECT_FALSE(cloud->store.values.contains("sync"));
}

TEST(AboutTexts, VersionLineAndPrivacyAddressPerLanguage)
{
    // An empty version falls back to 1.0 in both languages. The privacy address depends on the
    // language and not on the version.
    const struct {
        Lang lang;
        QString version;
        QString line;
        QString privacy;
    } cases[] = {
        {Lang::en, "2.3", "Version 2.3", "https://orvane.example.org/privacy"},
        {Lang::ru, "2.3", "Версия 2.3", "https://orvane.example.org/ru/privacy"},
        {Lang::en, "", "Version 1.0", "https://orvane.example.org/privacy"},
        {Lang::ru, "", "Версия 1.0", "https://orvane.example.org/ru/privacy"},
    };
    for (const auto& c : cases) {
        setTextChoicesSource([&c] { return TextChoices{.language = c.lang}; });
        EXPECT_EQ(versionLine(c.version), c.line);
        EXPECT_EQ(privacyAddress(isRussian()), c.privacy);
    }
    // The last source installed refers to an entry of cases, which ends with this test. It is
    // removed so that later tests cannot call it.
    setTextChoicesSource({});
    EXPECT_FALSE(projectVersion().isEmpty()) << "the build names its version";
}

class AboutInBothLanguages : public test::PrefsInBothLanguages {};

TEST_P(AboutInBothLanguages, IconNameVersionPrivacyAndCredits)
{
    // The desktop object records the addresses it is asked to open, which the test reads back as
    // desktop.opened.
    AboutPane pane(QStringLiteral("2.3"), desktop);
    const bool ru = GetParam() == Lang::ru;
    const QPixmap icon = pane.findChild<QLabel*>("icon")->pixmap();
    // A resource that was not found would give an empty pixmap of size 0 by 0.
    EXPECT_EQ(icon.size(), QSize(56, 56)) << "the icon comes from the program's resources";
    EXPECT_EQ(pane.findChild<QLabel*>("name")->text(), "Orvane");
    EXPECT_EQ(pane.findChild<QLabel*>("version")->text(), ru ? "Версия 2.3" : "Version 2.3");
    EXPECT_TRUE(pane.findChild<QLabel*>("s.privacyText")->wordWrap());
    EXPECT_TRUE(pane.findChild<QLabel*>("s.credits")->text().contains("Material Icons"));

    auto* privacy = pane.findChild<Link*>("privacyLink");
    // The link is opened from the keyboard, so this also covers use without a mouse.
    privacy->setFocus();
    test::press(*privacy, Qt::Key_Return);
    QStringList sites;
    for (Link* link : pane.findChildren<Link*>())
        if (link != privacy) {
            EXPECT_EQ(link->url(), "https://" + link->text());
            sites << link->text();
        }
    EXPECT_EQ(sites, (QStringList{"qt.io", "xcb.freedesktop.org", "github.com/nlohmann/json", "github.com/google/material-design-icons"}));
    // Only the privacy link was pressed, so exactly one address is expected.
    EXPECT_EQ(desktop.opened, QStringList{ru ? "https://orvane.example.org/ru/privacy" : "https://orvane.example.org/privacy"});
    // The default format of a QLabel guesses whether its text is markup. Plain text shows every
    // character as it is.
    for (QLabel* label : pane.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    const auto sections = pane.findChildren<QGroupBox*>();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0]->title(), loc("s.privacy"));
    EXPECT_EQ(sections[1]->title(), ru ? "Лицензии" : "Licenses");
}

INSTANTIATE_TEST_SUITE_P(Languages, AboutInBothLanguages, testing::Values(Lang::en, Lang::ru), test::languageName);

} // namespace
} // namespace orvane
