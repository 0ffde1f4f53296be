/*
 * Drives a GeneralPane through its child controls, looked up by object name, and checks both
 * directions of its link with the settings: a pick in a control is stored with one save, and a
 * setting changed from outside shows in the control. The fixture's fake stores record writes,
 * which is how saves are counted, while the autostart folder is a real one in a temporary
 * directory, so the login switch acts on actual files. make() builds the pane on demand, because
 * some tests must first store a value or block the autostart path. Further cases cover which rows
 * show, the Wi-Fi name request and the colours of the notes.
 */
#include "app/prefs/GeneralPane.h"

#include "app/prefs/PrefsFixture.h"
#include "app/text/Localization.h"
#include "app/widgets/TextStyle.h"
#include "core/linux/ReadFile.h"

#include "support/WidgetInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>

#include <fstream>

namespace orvane {
namespace {

using test::choose;
using test::control;

class GeneralPaneTest : public test::PrefsTest {
protected:
    void make()
    {
        login = std::make_unique<LoginItem>(loginItem());
        pane = std::make_unique<GeneralPane>(*settings, *login, [this] { ++wifiRequests; });
    }
    // Asks isHidden() and not isVisible(): most tests never show the pane, and a child of an
    // unshown window is not visible even when its row is meant to be there.
    bool shown(const char* name) const { return !control(*pane, name).isHidden(); }

    // Declared before the pane, which is built from *login, so that destruction in reverse order
    // ends the pane first.
    std::unique_ptr<LoginItem> login;
    std::unique_ptr<GeneralPane> pane;
};

// SetUp stores the language before the test body builds its pane, and clears that write from the
// count.
class GeneralInBothLanguages : public test::PrefsInBothLanguages {};

TEST_P(GeneralInBothLanguages, RowsReadInTheInterfaceLanguage)
{
    auto login = loginItem();
    GeneralPane pane(*settings, login, {});
    const bool ru = GetParam() == Lang::ru;
    EXPECT_EQ(pane.findChild<QCheckBox*>("s.login")->text(), ru ? "Запускать при входе в систему" : "Open at login");
    QComboBox* interval = pane.findChild<QComboBox*>("s.interval");
    EXPECT_EQ(interval->itemText(0), ru ? "Обычная (1 с)" : "Normal (1 s)");
    EXPECT_EQ(interval->accessibleName(), loc("s.interval"));
    QComboBox* lang = pane.findChild<QComboBox*>("s.lang");
    EXPECT_EQ(lang->itemText(0), ru ? "Как в системе" : "System");
    EXPECT_EQ(lang->itemText(2), "Русский");
    QComboBox* temp = pane.findChild<QComboBox*>("s.temp");
    EXPECT_EQ(temp->itemText(0), "°C");
    EXPECT_EQ(temp->itemText(1), "°F");
    // Qt's default format guesses from the content, so a text that looks like markup would be
    // drawn as rich text.
    for (QLabel* label : pane.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    // Building the pane and filling its pickers must not pass for a user's choice.
    EXPECT_EQ(saves(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Languages, GeneralInBothLanguages, testing::Values(Lang::en, Lang::ru), test::languageName);

TEST_F(GeneralPaneTest, EachPickerAndSwitchStoresItsSettingWithOneSave)
{
    make();
    struct Case {
        const char* picker;
        int option;
        std::function<bool()> stored;
    };
    // choose() both changes the index and emits activated, so the single save expected below also
    // shows that one pick is not stored twice.
    const std::vector<Case> cases{
        {"s.mode", 1, [this] { return settings->iconMode() == IconMode::mini; }},
        {"s.miniStyle", 0, [this] { return settings->miniStyle() == MiniStyle::graph; }},
        {"s.interval", 1, [this] { return settings->interval() == 3.0; }},
        {"s.temp", 1, [this] { return settings->tempF(); }},
        {"s.speed", 1, [this] { return settings->bits(); }},
        {"s.lang", 1, [this] { return settings->lang() == Lang::en; }},
    };
    for (const Case& c : cases) {
        local->writes.clear();
        choose(control<QComboBox>(*pane, c.picker), c.option);
        EXPECT_TRUE(c.stored()) << c.picker;
        EXPECT_EQ(saves(), 1u) << c.picker;
    }
    local->writes.clear();
    control<QCheckBox>(*pane, "s.ping").click();
    EXPECT_FALSE(settings->ping());
    // Comparing the whole list proves both that there was one write and that it went to this key.
    EXPECT_EQ(local->writes, std::vector<std::string>{"ping"});
}

TEST_F(GeneralPaneTest, AChangedSettingShowsInItsControlWithoutBeingSavedAgain)
{
    make();
    settings->setInterval(3.0);
    settings->setTempF(true);
    settings->setBits(true);
    settings->setPing(false);
    settings->setWifiName(true);
    settings->setLang(Lang::ru);
    local->writes.clear();
    EXPECT_EQ(control<QComboBox>(*pane, "s.interval").currentIndex(), 1);
    EXPECT_EQ(control<QComboBox>(*pane, "s.temp").currentIndex(), 1);
    EXPECT_EQ(control<QComboBox>(*pane, "s.speed").currentIndex(), 1);
    EXPECT_EQ(control<QComboBox>(*pane, "s.lang").currentIndex(), 2);
    EXPECT_FALSE(control<QCheckBox>(*pane, "s.ping").isChecked());
    EXPECT_TRUE(control<QCheckBox>(*pane, "s.wifiName").isChecked());
    EXPECT_EQ(saves(), 0u);
}

TEST_F(GeneralPaneTest, TheModeDecidesWhichOfMiniStyleAndTheFullHintShow)
{
    make();
    const struct {
        IconMode mode;
        bool miniStyle;
        bool fullHint;
    } cases[] = {{IconMode::traffic, false, false}, {IconMode::mini, true, false}, {IconMode::full, false, true}};
    // The picker's index is compared with int(c.mode), so the options must stay in the order of
    // the IconMode values: mini is option 1 here, as in the table of picks above.
    for (const auto& c : cases) {
        settings->setIconMode(c.mode); // also from the tray menu
        EXPECT_EQ(shown("s.miniStyle"), c.miniStyle) << int(c.mode);
        EXPECT_EQ(shown("s.full.hint"), c.fullHint) << int(c.mode);
        EXPECT_EQ(control<QComboBox>(*pane, "s.mode").currentIndex(), int(c.mode));
    }
}

TEST_F(GeneralPaneTest, AStoredValueNoOptionHoldsShowsNoOptionAndStays)
{
    settings->setInterval(2.0); // as a synced file may bring it
    local->writes.clear();
    // Built after the value is stored, so the pane meets 2.0 while it fills the picker. The
    // options hold 1 s and 3 s at indexes 0 and 1; 2.0 matches neither, and -1 is QComboBox's
    // index for no selection.
    make();
    EXPECT_EQ(control<QComboBox>(*pane, "s.interval").currentIndex(), -1);
    pane->show();
    EXPECT_EQ(settings->interval(), 2.0);
    EXPECT_EQ(saves(), 0u);
    choose(control<QComboBox>(*pane, "s.interval"), 0);
    EXPECT_EQ(settings->interval(), 1.0);
}

TEST_F(GeneralPaneTest, TurningTheWifiNameOnReadsItOnceAndOffReadsNothing)
{
    make();
    control<QCheckBox>(*pane, "s.wifiName").click();
    EXPECT_TRUE(settings->wifiName());
    EXPECT_EQ(wifiRequests, 1);
    control<QCheckBox>(*pane, "s.wifiName").click();
    EXPECT_FALSE(settings->wifiName());
    EXPECT_EQ(wifiRequests, 1);
}

TEST_F(GeneralPaneTest, TheLoginSwitchWritesAndRemovesTheAutostartEntry)
{
    make();
    const auto entry = at("config/autostart/org.orvane.Orvane.desktop");
    EXPECT_FALSE(control<QCheckBox>(*pane, "s.login").isChecked());
    control<QCheckBox>(*pane, "s.login").click();
    EXPECT_TRUE(std::filesystem::exists(entry));
    // A failed read becomes an empty text, in which find() returns npos, so the test fails here
    // without an exception. The path is the one loginItem() passes in.
    EXPECT_NE(sys::readFile(entry).value_or("").find("Exec=/opt/Orvane/bin/orvane"), std::string::npos);
    EXPECT_TRUE(pane->login());
    EXPECT_TRUE(control<QCheckBox>(*pane, "s.login").isChecked());
    EXPECT_FALSE(shown("s.loginFail"));
    control<QCheckBox>(*pane, "s.login").click();
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(control<QCheckBox>(*pane, "s.login").isChecked());
    EXPECT_EQ(saves(), 0u) << "the login item is no setting";
}

TEST_F(GeneralPaneTest, AFailedRegistrationShowsTheNoteWithTheSwitchOffUntilOneSucceeds)
{
    // Tests run as root: a file where the autostart folder belongs stands for an unwritable one.
    std::filesystem::create_directories(at("config"));
    // The unnamed stream closes at the end of the statement, so the file is in place before the
    // pane exists. Its parent folder has to be made first, since ofstream creates no folders.
    std::ofstream(at("config/autostart")) << "not a folder";
    make();
    control<QCheckBox>(*pane, "s.login").click();
    EXPECT_TRUE(pane->loginFail());
    EXPECT_TRUE(shown("s.loginFail"));
    // A click checks the box by itself, so after the failure the pane has to take the mark back.
    EXPECT_FALSE(control<QCheckBox>(*pane, "s.login").isChecked());

    // With the file gone, the same switch can create the folder, and its success must also clear
    // the note left by the failure.
    std::filesystem::remove(at("config/autostart"));
    control<QCheckBox>(*pane, "s.login").click();
    EXPECT_FALSE(shown("s.loginFail"));
    EXPECT_TRUE(control<QCheckBox>(*pane, "s.login").isChecked());
}

// The hue (0 to 359) of the most colourful pixel the widget draws, or -1 when it draws only greys.
int strongestHue(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    int hue = -1;
    int saturation = 60; // antialiased edges of grey text stay well below this
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.hsvSaturation() > saturation) {
                saturation = pixel.hsvSaturation();
                hue = pixel.hsvHue();
            }
        }
    return hue;
}

TEST_F(GeneralPaneTest, TheLoginFailureNoteIsDrawnInOrangeAndTheHintsInGrey)
{
    std::filesystem::create_directories(at("config"));
    std::ofstream(at("config/autostart")) << "not a folder";
    // Full mode makes the full hint appear, and the blocked folder brings up the failure note
    // after the click, so the notes compared below are on display when they are grabbed.
    settings->setIconMode(IconMode::full);
    make();
    pane->resize(520, 600);
    pane->show();
    control<QCheckBox>(*pane, "s.login").click();
    ASSERT_TRUE(shown("s.loginFail"));
    const struct {
        const char* note;
        QColor ink;
    } cases[] = {{"s.loginFail", orange}, {"s.full.hint", secondaryColor(*pane)}, {"s.wifiName.hint", secondaryColor(*pane)}};
    for (const auto& c : cases) {
        QLabel& note = control<QLabel>(*pane, c.note);
        EXPECT_EQ(note.palette().color(note.foregroundRole()).name(), c.ink.name()) << c.note;
        // Uses the same limit of 60 as strongestHue(): an ink at or under it is expected to give
        // -1, a stronger one its own hue. The palette check above would miss a label that is drawn
        // in another colour than its palette names.
        EXPECT_EQ(strongestHue(note), c.ink.hsvSaturation() > 60 ? c.ink.hsvHue() : -1) << c.note;
    }
}

TEST_F(GeneralPaneTest, TheLoginSwitchReadsTheEntryAgainEachTimeItIsShown)
{
    make();
    pane->show();
    EXPECT_FALSE(control<QCheckBox>(*pane, "s.login").isChecked());
    pane->hide();
    // loginItem() returns a new object on the same folders, so the entry appears without the
    // pane's own LoginItem taking part. Hiding and showing the pane is what makes it look again.
    ASSERT_TRUE(loginItem().setEnabled(true)); // a desktop tool switched it on meanwhile
    pane->show();
    EXPECT_TRUE(control<QCheckBox>(*pane, "s.login").isChecked());
}

} // namespace
} // namespace orvane
