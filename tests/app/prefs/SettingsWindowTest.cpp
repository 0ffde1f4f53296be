/*
 * Drives the settings window as a user would and reads the outcome from its widgets, from the
 * settings object and from the record of what was saved. The controller makes the window and its
 * tabs at the first show, so a test prepares settings first, shows, acts, lets the event loop
 * settle where changes are posted, and then checks. Most fixtures here share the stores of the
 * base fixture, whose writes are cleared after preparation so that the later count covers the
 * window alone. The last two tests instead load settings from a folder and follow changes through
 * real files.
 */
#include "app/prefs/SettingsWindowController.h"

#include "app/prefs/ModuleList.h"
#include "app/prefs/PaneTabs.h"
#include "app/prefs/PrefsFixture.h"
#include "app/prefs/SettingsView.h"
#include "app/text/LanguageWatch.h"
#include "app/text/Localization.h"
#include "core/linux/ReadFile.h"

#include "support/EventLoop.h"
#include "support/TextFit.h"
#include "support/WidgetInput.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include <fstream>

namespace orvane {
namespace {

using test::choose;
using test::press;

// The watch is declared before the controller, so it is in place when the controller is built and
// is destroyed after it.
class SettingsWindowTest : public test::PrefsTest {
protected:
    SettingsWindowTest() : controller(parts()) {}

    // Dereferences a pointer that is null until the first show, so a test must call
    // controller.show() before this or tabs().
    QWidget& window() const { return *controller.window(); }
    // Asks the view anew at each call, because a language change replaces the tab widget. A
    // reference taken earlier must not be used after such a change.
    QTabWidget& tabs() const { return controller.view()->tabs(); }
    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tabs().count(); ++i)
            texts << tabs().tabText(i);
        return texts;
    }

    // Posts the language change to every window, as the running program's does.
    LanguageWatch watch{*settings};
    SettingsWindowController controller;
};

TEST_F(SettingsWindowTest, NothingIsMadeBeforeTheFirstShow)
{
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(controller.view(), nullptr);
}

TEST_F(SettingsWindowTest, TheFirstShowMakesOneFixedWindowOnTheGeneralTab)
{
    controller.show();
    QWidget* made = controller.window();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->size(), QSize(520, 600));
    // Equal minimum and maximum sizes are what keeps a Qt window from being resized.
    EXPECT_EQ(made->minimumSize(), made->maximumSize()) << "not resizable";
    EXPECT_EQ(made->windowTitle(), "Settings");
    EXPECT_TRUE(made->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(made->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Qt ends the program when the last visible window with this attribute closes, so it has to be
    // off here.
    EXPECT_FALSE(made->testAttribute(Qt::WA_QuitOnClose)) << "closing must not end the program";
    EXPECT_EQ(tabs().currentIndex(), 0);
    EXPECT_EQ(tabTexts(), (QStringList{"General", "Modules", "Alerts", "Appearance", "About"}));
    for (int i = 0; i < tabs().count(); ++i)
        EXPECT_FALSE(tabs().tabIcon(i).isNull()) << i;
    // A second show must reuse the window, and neither show may save a setting.
    controller.show();
    EXPECT_EQ(controller.window(), made);
    EXPECT_EQ(saves(), 0u);
}

TEST_F(SettingsWindowTest, ClosingHidesTheSameWindowWhichComesBackWhereItWasOnItsTab)
{
    controller.show();
    QWidget* made = controller.window();
    tabs().setCurrentIndex(3);
    // The offset takes the window off its first position, so centring it again at the next show
    // would be noticed.
    made->move(made->pos() + QPoint(40, 30));
    const QPoint moved = made->pos();
    // Closing only hides the window: the same pointer is used for the checks that follow, which
    // would fail on a window deleted at close.
    EXPECT_TRUE(made->close());
    EXPECT_FALSE(made->isVisible());
    controller.show();
    EXPECT_EQ(controller.window(), made);
    EXPECT_EQ(made->pos(), moved) << "centred only when made";
    EXPECT_EQ(tabs().currentIndex(), 3);
}

TEST_F(SettingsWindowTest, ChoosingRussianTurnsEveryTabAtOnceAndTheTitleAtTheNextShow)
{
    startIn(Lang::en);
    controller.show();
    tabs().setCurrentIndex(0);
    // Kept for comparing addresses, not for use, since the language change builds another tab
    // widget.
    QTabWidget* before = &tabs();
    choose(*tabs().widget(0)->findChild<QComboBox*>("s.lang"), 2);
    EXPECT_EQ(settings->lang(), Lang::ru);
    // The setting has changed already, but the tabs turn only when the posted language change is
    // delivered by the event loop.
    test::settle();
    EXPECT_NE(&tabs(), before) << "built anew";
    EXPECT_EQ(tabTexts(), (QStringList{"Основные", "Модули", "Оповещения", "Внешний вид", "О программе"}));
    EXPECT_EQ(tabs().widget(0)->findChild<QCheckBox*>("s.login")->text(), "Запускать при входе в систему");
    // The title is set by show(), so it stays English while the tabs are already Russian, until
    // the next call.
    EXPECT_EQ(window().windowTitle(), "Settings");
    controller.show();
    EXPECT_EQ(window().windowTitle(), "Настройки");
    EXPECT_EQ(saves(), 1u);
}

TEST_F(SettingsWindowTest, ASyncedChangeThatKeepsTheLanguageRebuildsNothing)
{
    controller.show();
    QTabWidget* before = &tabs();
    // Changes from elsewhere are ignored while sync is off, so this comes before the change.
    settings->setSync(true);
    cloud->changeElsewhere("theme", std::string("soft")); // a pull assigns all 17 mirrored settings
    test::settle();
    // The pull assigns the language as well, with the value it had. The rebuild must therefore
    // depend on a different language, not on the mere assignment, or the user would lose the pane
    // in use at every pull.
    EXPECT_EQ(&tabs(), before);
    EXPECT_EQ(tabs().widget(3)->findChild<QComboBox*>("s.theme")->currentIndex(), 1);
}

TEST_F(SettingsWindowTest, EscapeClosesCtrlTabChangesPaneTabFollowsTheRows)
{
    controller.show();
    QWidget* general = tabs().widget(0);
    // The stops are collected in Tab order, so comparing their names checks both the order of the
    // rows and their accessible names.
    const auto stops = test::tabStops(*general);
    QStringList names;
    for (QWidget* stop : stops)
        names << stop->accessibleName();
    EXPECT_EQ(names, (QStringList{loc("s.login"), loc("s.mode"), loc("s.interval"), loc("s.lang"), loc("s.temp"),
                                  loc("s.speed"), loc("s.ping"), loc("s.wifiName")}));
    // The key goes to the second stop, the mode picker, and not to the tab bar. It has to change
    // panes from a control inside a pane; the module list gets the backward key for the same
    // reason.
    press(*stops[1], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs().currentIndex(), 1);
    press(*tabs().widget(1)->findChild<ModuleList*>(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs().currentIndex(), 0);
    press(*stops[0], Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible());
}

TEST_F(SettingsWindowTest, AWheelOverAPickerChangesNothingUntilThePickerHasTheFocus)
{
    settings->setIconMode(IconMode::mini); // every picker shown
    settings->setQuietOn(true);
    // Drops the writes made by the two setters above, so that saves() starts at zero and also
    // covers what opening the window might write.
    local->writes.clear();
    controller.show();
    QStringList names;
    for (QComboBox* picker : window().findChildren<QComboBox*>()) {
        const QString name = picker->objectName();
        names << name;
        const int shown = picker->currentIndex();
        // Both directions are tried because a picker on its first or last entry would stay put in
        // one of them even if it did take the wheel.
        for (const int notches : {-1, 1, 3}) {
            EXPECT_FALSE(test::wheel(*picker, notches)) << "left to the pane: " << name.toStdString();
            EXPECT_EQ(picker->currentIndex(), shown) << name.toStdString();
        }
        // Qt::WheelFocus includes the bits for Tab and click focus, so the masked value is
        // compared with the whole. A picker with Qt::StrongFocus gives 11 against 15 and passes; a
        // test for non-zero would reject it.
        EXPECT_NE(picker->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << "a wheel gives no focus: " << name.toStdString();
        EXPECT_EQ(saves(), 0u) << name.toStdString();
    }
    // Switches, steppers and the glyph choice take no wheel at all.
    for (QAbstractButton* button : window().findChildren<QAbstractButton*>())
        test::wheel(*button, -1);
    EXPECT_EQ(saves(), 0u);
    // Sorted because findChildren gives the pickers in the order of the object tree, which is not
    // what is checked here.
    names.sort();
    EXPECT_EQ(names, (QStringList{"s.interval", "s.lang", "s.miniStyle", "s.mode", "s.quietFrom", "s.quietTo", "s.speed",
                                  "s.temp", "s.theme"}));

    // Once clicked or tabbed to, a picker takes the wheel as ever.
    auto* interval = window().findChild<QComboBox*>("s.interval");
    // A widget has the keyboard focus only in the active window, and activation arrives through
    // the event loop, so setFocus() has to wait for it.
    ASSERT_TRUE(test::waitUntil([this] { return window().isActiveWindow(); }));
    interval->setFocus();
    ASSERT_TRUE(interval->hasFocus());
    EXPECT_TRUE(test::wheel(*interval, -1));
    EXPECT_EQ(settings->interval(), 3.0);
    // One notch makes exactly one write, under the key of this picker.
    EXPECT_EQ(local->writes, std::vector<std::string>{"interval"});
}

TEST_F(SettingsWindowTest, EveryControlHasANameForAssistiveTechnology)
{
    controller.show();
    for (int i = 0; i < tabs().count(); ++i) {
        // A tab widget shows just its current page, so each pane is brought forward before its
        // stops are collected.
        tabs().setCurrentIndex(i);
        for (QWidget* control : test::tabStops(*tabs().widget(i))) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->metaObject()->className() << " on tab " << i;
        }
    }
}

// Pictures of each pane in both languages at the usual interface font of a desktop and at a
// large one, and nothing in them cut off: the window keeps its size, so long texts wrap or end
// in "…" with the whole text as tool tip.
class SettingsPictures : public test::PrefsTest, public testing::WithParamInterface<std::tuple<Lang, int>> {
protected:
    // Sets the language before the test body builds its controller, so the window is made in that
    // language from the start.
    void SetUp() override { startIn(std::get<0>(GetParam())); }
    QString suffix() const
    {
        // Gives names such as "ru-14pt", so pictures of different languages and sizes do not
        // overwrite one another.
        const auto [lang, points] = GetParam();
        return QStringLiteral("%1-%2pt").arg(lang == Lang::ru ? "ru" : "en").arg(points);
    }

    // Every visible widget lies inside the window.
    static void expectInside(QWidget& window, const QString& pane)
    {
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            // The panes behind the current tab are hidden and are skipped; each gets its turn when
            // the caller makes it current.
            if (!widget->isVisible())
                continue;
            const QString what = pane + " " + widget->metaObject()->className() + " " + widget->objectName();
            // The position is relative to the parent, so it is mapped to the window first. A
            // widget mapped to x 500 with width 30 ends at 529 and fails in a window 520 wide.
            const QRect area(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(window.rect().contains(area)) << what.toStdString();
        }
    }

    // Built with the fixture, before SetUp() and the test body, so the window is laid out with
    // this font size.
    test::DesktopLook look{qreal(std::get<1>(GetParam()))};
};

TEST_P(SettingsPictures, EachPaneFitsTheWindow)
{
    settings->setIconMode(IconMode::full); // the longest General pane
    settings->setQuietOn(true);            // the longest Alerts pane
    local->writes.clear();
    SettingsWindowController controller(parts());
    controller.show();
    QWidget& window = *controller.window();
    QTabWidget& tabs = controller.view()->tabs();
    const char* names[] = {"general", "modules", "alerts", "appearance", "about"};
    // The login note shows too: a file stands where the autostart folder belongs.
    std::filesystem::create_directories(at("config"));
    std::ofstream(at("config/autostart")) << "not a folder";
    // Turning the switch on cannot succeed with a file in the way, which brings up the note. The
    // click adds nothing to saves(), as the check at the end confirms.
    tabs.widget(0)->findChild<QCheckBox*>("s.login")->click();
    for (int i = 0; i < tabs.count(); ++i) {
        tabs.setCurrentIndex(i);
        // Lets the layout of the newly shown pane finish before positions and texts are measured.
        test::settle();
        expectInside(window, names[i]);
        const QStringList cut = test::cutTexts(window);
        EXPECT_TRUE(cut.isEmpty()) << names[i] << ":\n" << test::lines(cut);
        test::saveShot(window, QString::fromLatin1(names[i]) + "-" + suffix());
    }
    EXPECT_EQ(window.size(), QSize(520, 600));
    // At 9 and 11 points the tab bar must show each title in full. At 14 points it may shorten
    // them, so this check is left out.
    if (std::get<1>(GetParam()) <= 11) {
        for (int i = 0; i < tabs.count(); ++i)
            EXPECT_EQ(static_cast<PaneTabBar*>(tabs.tabBar())->shownText(i), tabs.tabText(i)) << "whole at the usual size";
    }
    EXPECT_EQ(saves(), 0u);
}

// Two languages by three sizes make six runs. The names, such as "Russian14pt", hold letters and
// digits alone because GoogleTest accepts no hyphen in them.
INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, SettingsPictures,
                         testing::Combine(testing::Values(Lang::en, Lang::ru), testing::Values(9, 11, 14)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Lang::ru ? "Russian" : "English") +
                                    std::to_string(std::get<1>(info.param)) + "pt";
                         });

// On the real files: what another process writes arrives, and opening the window over odd
// stored values writes nothing.
class SettingsOnFilesTest : public test::PrefsTest {
protected:
    // The marker tells a file that could not be read from an empty one, so a test can check that a
    // file was not created.
    std::string file(const char* name) const { return sys::readFile(at(name)).value_or("<none>"); }
    // Takes over the other parts and exchanges the settings. They are held by reference, so
    // onFiles must outlive the controller; both tests declare it first.
    SettingsParts partsOn(AppSettings& onFiles)
    {
        SettingsParts result = parts();
        return {.settings = onFiles,
                .desktop = result.desktop,
                .notifier = result.notifier,
                .hasAppIdentity = result.hasAppIdentity,
                .requestWiFiName = result.requestWiFiName,
                .login = result.login,
                .version = result.version};
    }
};

TEST_F(SettingsOnFilesTest, OpeningEveryPaneOverOddStoredValuesChangesNoFile)
{
    {
        // The writer goes out of scope before the file is read, and the window then works on a
        // second object that loads the odd values from disk.
        auto writer = AppSettings::inFolder(at(""));
        writer->setInterval(2.0);
        writer->setQuietOn(true);
        writer->setQuietFrom(25);
        writer->setEnabled({});
        writer->setOrder({Module::disk});
        Thresholds odd;
        odd.cpuWarn = 0.3;
        odd.diskBad = 1.5;
        writer->setThresholds(odd);
    }
    const std::string before = file("settings.json");
    auto onFiles = AppSettings::inFolder(at(""));
    test::TextsFollow texts(*onFiles);
    SettingsWindowController controller(partsOn(*onFiles));
    controller.show();
    QTabWidget& tabs = controller.view()->tabs();
    for (int i = 0; i < tabs.count(); ++i) {
        // Each pane is shown in turn, since a control might correct its value only when it
        // appears.
        tabs.setCurrentIndex(i);
        test::settle();
    }
    // An index of -1 is a combo box with nothing selected. Neither 2.0 seconds nor hour 25 has an
    // entry, and the picker shows that instead of moving to a neighbour and saving it.
    EXPECT_EQ(tabs.widget(0)->findChild<QComboBox*>("s.interval")->currentIndex(), -1);
    EXPECT_EQ(tabs.widget(2)->findChild<QComboBox*>("s.quietFrom")->currentIndex(), -1);
    controller.window()->close();
    EXPECT_EQ(file("settings.json"), before);
    EXPECT_EQ(file("cloud-kv.json"), "<none>");
}

TEST_F(SettingsOnFilesTest, AChangeAnotherProcessWritesToTheSyncedFileShowsAtOnce)
{
    {
        auto writer = AppSettings::inFolder(at(""));
        writer->setSync(true);
    }
    auto onFiles = AppSettings::inFolder(at(""));
    test::TextsFollow texts(*onFiles);
    SettingsWindowController controller(partsOn(*onFiles));
    controller.show();
    QTabWidget& tabs = controller.view()->tabs();
    // These pointers are used again after the change arrives, which works because a pull that
    // keeps the language does not rebuild the tabs.
    auto* theme = tabs.widget(3)->findChild<QComboBox*>("s.theme");
    auto* quiet = tabs.widget(2)->findChild<QCheckBox*>("s.quiet");
    ASSERT_EQ(theme->currentIndex(), 0);
    // A sync tool replaces the file by renaming a finished one over it.
    std::ofstream(at("cloud-kv.json.part")) << R"({"theme": "mono", "quietOn": true, "glyph": "cpu"})";
    // The stream above is a temporary and closes at the end of its statement, so the finished file
    // is complete when it takes the name.
    std::filesystem::rename(at("cloud-kv.json.part"), at("cloud-kv.json"));
    // The notice of the new file comes through the event loop, hence the wait. The quiet switch
    // needs none of its own, because both keys are applied in the same pull.
    EXPECT_TRUE(test::waitUntil([&] { return theme->currentIndex() == 2; }));
    EXPECT_TRUE(quiet->isChecked());
}

} // namespace
} // namespace orvane
