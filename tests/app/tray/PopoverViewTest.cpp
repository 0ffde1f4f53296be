/*
 * Checks the tray popover from its data to what the user reads and clicks. The fixture builds a
 * PopoverView on settings kept in a temporary folder, feeds it through setData() and finds its
 * widgets by object name. The view reports clicks through callbacks, which the fixture writes as
 * lines into one list that tests compare. Replaced widgets leave only when their deferred deletion
 * runs, so tests call settle() before searching again. The last tests read the row texts straight
 * from moduleValueText(), without a widget.
 */
#include "app/tray/PopoverView.h"

#include "app/settings/AppSettings.h"
#include "app/widgets/Dot.h"
#include "app/tray/ModuleRow.h"
#include "app/tray/PopoverTexts.h"
#include "app/text/Localization.h"
#include "app/text/TextChoicesScope.h"
#include "app/tray/TraySnapshots.h"
#include "app/tray/PopoverWindow.h"
#include "app/text/LocalizationTable.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/Link.h"
#include "support/EventLoop.h"
#include "support/TextFit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Knows one process only, so the check of a pid before quitting gives the same answer on every
// machine. Any other pid counts as gone.
class NoProcesses final : public ProcessLookup {
public:
    std::optional<ProcessIdentity> identify(int32_t pid) const override
    {
        if (pid == 4242)
            return ProcessIdentity{"firefox", 1000};
        return std::nullopt;
    }
};

class PopoverViewTest : public ::testing::Test {
protected:
    PopoverViewTest() : settings(AppSettings::inFolder(folder.path().toStdString())) { makeView(); }

    // A view made with the interface font as it is now.
    void makeView()
    {
        // Each callback leaves one line: "monitor network" for a row, "monitor -" when no module
        // is given, and for a health action its name with the pid, or -1 where there is none.
        PopoverView::Callbacks callbacks{
            [this](std::optional<Module> module) { calls << QStringLiteral("monitor ") + (module ? QString::fromLatin1(rawValue(*module).data()) : "-"); },
            [this] { calls << "settings"; },
            [this] { calls << "quit"; },
            [this](HealthAction action, std::optional<int32_t> pid) {
                calls << QString::fromLatin1(rawValue(action).data()) + " " + QString::number(pid.value_or(-1));
            }};
        view = std::make_unique<PopoverView>(*settings, processes, std::move(callbacks));
    }

    // The popover as the tray opens it, made afresh with the interface font as it is now.
    std::unique_ptr<PopoverWindow> openWith(const PopoverData& data)
    {
        makeView();
        view->setData(data);
        // release() hands the view to the window and leaves `view` null. From here on rowValue(),
        // label() and button() must not be used; search from the returned window instead.
        auto window = std::make_unique<PopoverWindow>(view.release());
        window->openAt(QRect());
        test::settle();
        return window;
    }

    // A missing row gives a text of its own, so the comparison fails with a readable message
    // instead of a crash on a null pointer.
    QString rowValue(Module module) const
    {
        auto* row = view->findChild<ModuleRow*>(QStringLiteral("row.") + QString::fromLatin1(rawValue(module).data()));
        return row ? row->valueText() : QStringLiteral("<no row>");
    }
    QLabel* label(const QString& name) const { return view->findChild<QLabel*>(name); }
    QPushButton* button(const QString& name) const { return view->findChild<QPushButton*>(name); }
    // A widget dropped with deleteLater() is still found by findChild() until its DeferredDelete
    // event is delivered. Only that kind of event is sent here, and several rounds catch deletions
    // posted while earlier ones run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The order of these members matters: they are built from top to bottom, and the settings need
    // the folder's path. They are destroyed in reverse, so the view goes before the settings and
    // the process lookup it was given.
    QTemporaryDir folder;
    std::unique_ptr<AppSettings> settings;
    NoProcesses processes;
    std::unique_ptr<PopoverView> view;
    QStringList calls;
};

TEST_F(PopoverViewTest, HealthyInEnglish)
{
    test::TextChoicesScope english(test::english());
    view->setData(test::trayData(test::Trouble::none));
    EXPECT_EQ(label("state")->text(), "Your computer is fine");
    EXPECT_EQ(label("uptime")->text(), "Up 3 h 2 min");
    EXPECT_EQ(rowValue(Module::cpu), "12 % · 52 °C");
    EXPECT_EQ(rowValue(Module::memory), "7.8 / 17.18 GB");
    EXPECT_EQ(rowValue(Module::disk), "224.87 GB free");
    EXPECT_EQ(rowValue(Module::battery), "62 % · charging");
    // The angle brackets in the network name must come through unchanged, not be taken for markup.
    EXPECT_EQ(rowValue(Module::network), "↓ 1.5 KB/s · «Home <5G>»");
    EXPECT_EQ(rowValue(Module::sensors), "52 °C");
    // With nothing wrong the card does not exist at all; it is not merely hidden.
    EXPECT_EQ(view->findChild<QWidget*>("troubleCard"), nullptr);
    EXPECT_EQ(view->findChild<QWidget*>("topConsumer"), nullptr) << "3 % of a core stays below the line";
    EXPECT_EQ(button("monitor")->text(), "Monitor");
    EXPECT_EQ(button("settings")->text(), "Settings");
    EXPECT_EQ(button("quit.short")->text(), "Quit");
    EXPECT_EQ(view->width(), 330);
}

TEST_F(PopoverViewTest, HealthyInRussianWithATopConsumer)
{
    test::TextChoicesScope russian(test::russian());
    auto data = test::trayData(test::Trouble::none);
    // The load is counted in cores, so 1.234 reads as 123 % and can pass 100.
    data.snap.topApp->cpu = 1.234;
    // Clearing the battery first drops the charging state, so the row gives the time left: 95
    // minutes are 1 h 35 min.
    data.snap.battery = {};
    data.snap.battery.present = true;
    data.snap.battery.percent = 0.55;
    data.snap.battery.minutesLeft = 95;
    view->setData(data);
    EXPECT_EQ(label("state")->text(), "Компьютер в порядке");
    EXPECT_EQ(rowValue(Module::memory), "7,8 / 17,18 ГБ");
    EXPECT_EQ(rowValue(Module::battery), "55 % · 1 ч 35 мин");
    auto* top = view->findChild<QWidget*>("topConsumer");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->findChild<ElidedLabel*>("value")->text(), "firefox — 123 % CPU");
    EXPECT_EQ(button("quit.short")->text(), "Выйти");
}

TEST_F(PopoverViewTest, WarningShowsTheCardWithItsRemedy)
{
    test::TextChoicesScope english(test::english());
    view->setData(test::trayData(test::Trouble::diskWarning));
    EXPECT_EQ(label("state")->text(), "Needs attention");
    auto* card = view->findChild<QWidget*>("troubleCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>("reason")->text(), "Only 20 GB free on the startup disk");
    auto* storage = card->findChild<QPushButton*>("a.openStorage");
    ASSERT_NE(storage, nullptr);
    // Opening the storage tool harms nothing, so the action is reported at once, without a
    // question, and carries no pid.
    storage->click();
    EXPECT_EQ(calls, QStringList{"openStorage -1"});
    EXPECT_EQ(view->findChild<Dot*>("headerDot")->level(), Level::warn);
}

TEST_F(PopoverViewTest, RedShowsOutsideNamesAsPlainTextAndAsksBeforeQuitting)
{
    test::TextChoicesScope russian(test::russian());
    view->setData(test::trayData(test::Trouble::busyProcessor));
    EXPECT_EQ(label("state")->text(), "Компьютеру плохо");
    auto* card = view->findChild<QWidget*>("troubleCard");
    ASSERT_NE(card, nullptr);
    auto* reason = card->findChild<QLabel*>("reason");
    EXPECT_EQ(reason->textFormat(), Qt::PlainText);
    EXPECT_TRUE(reason->text().startsWith("<b>firefox</b> & co")) << reason->text().toStdString();
    // A QLabel guesses its format by default and would render a name such as <b>firefox</b> as
    // bold. Every label must therefore be set to plain text, except the signature, which is a
    // link.
    for (const QLabel* any : view->findChildren<QLabel*>()) {
        if (any->objectName() != QStringLiteral("signature")) {
            EXPECT_EQ(any->textFormat(), Qt::PlainText) << any->objectName().toStdString();
        }
    }

    // The first click only raises the question. The buttons change with it, so the deferred
    // deletions run before the next search; the action is reported only after the yes.
    card->findChild<QPushButton*>("a.quitProcess")->click();
    settle();
    EXPECT_TRUE(view->quitQuestionPending());
    auto* question = view->findChild<QLabel*>("question");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Завершить <b>firefox</b> & co?");
    view->findChild<QPushButton*>("yes")->click();
    settle();
    // The group's name differs from the process's own name, so the pid was checked: it stayed
    // the same process from question to answer.
    EXPECT_EQ(calls, QStringList{"quitProcess 4242"});
    EXPECT_NE(view->findChild<QWidget*>("actions"), nullptr);
}

// Three ways to drop the question, each starting from a fresh click: the cancel button,
// dropQuitQuestion(), and data that names another process. None of them may report an action.
TEST_F(PopoverViewTest, CancelClosingAndANewCulpritDropTheQuestion)
{
    test::TextChoicesScope english(test::english());
    auto data = test::trayData(test::Trouble::busyProcessor);
    view->setData(data);
    view->findChild<QPushButton*>("a.quitProcess")->click();
    settle();
    view->findChild<QPushButton*>("cancel")->click();
    settle();
    EXPECT_FALSE(view->quitQuestionPending());
    EXPECT_TRUE(calls.isEmpty());

    view->findChild<QPushButton*>("a.quitProcess")->click();
    view->dropQuitQuestion();
    EXPECT_FALSE(view->quitQuestionPending());

    view->findChild<QPushButton*>("a.quitProcess")->click();
    settle();
    // Only the pid changes, the texts stay the same. If the question survived, a yes meant for the
    // first process would be applied to another one.
    data.health.front().pid = 5151;
    view->setData(data);
    EXPECT_FALSE(view->quitQuestionPending());
}

TEST_F(PopoverViewTest, RowsFollowTheVisibleModulesAndOpenTheMonitor)
{
    test::TextChoicesScope english(test::english());
    settings->setOrder({Module::network, Module::cpu, Module::memory, Module::disk, Module::battery, Module::sensors});
    // The order names six modules but only two are enabled, so two rows are expected. Both
    // settings are made before setData(), which brings the rows in line with them.
    settings->setEnabled({Module::network, Module::cpu});
    view->setData(test::trayData(test::Trouble::none));
    // Rows replaced by setData() must be gone before the remaining ones are counted.
    settle();
    const auto rows = view->findChildren<ModuleRow*>();
    ASSERT_EQ(rows.size(), 2);
    // A row opens the monitor at its own module, while the button below opens it without one,
    // hence the dash in the expected calls.
    view->findChild<ModuleRow*>("row.network")->click();
    button("monitor")->click();
    button("settings")->click();
    button("quit.short")->click();
    EXPECT_EQ(calls, (QStringList{"monitor network", "monitor -", "settings", "quit"}));
}

// In a desktop's look, at its usual interface font and at a large one, every text of the
// popover shows whole or ends in "…" with the whole text as tool tip; the popover keeps its
// width, so the maker line wraps and still names the site it opens.
class PopoverAtDesktopSizes : public PopoverViewTest, public ::testing::WithParamInterface<std::tuple<Lang, int>> {};

TEST_P(PopoverAtDesktopSizes, NoTextIsCut)
{
    const auto [lang, points] = GetParam();
    // The look and the language come before openWith(), because the view takes the font as it is
    // when made. Being declared first, they also outlast the window.
    test::DesktopLook look(points);
    test::TextChoicesScope texts(lang == Lang::ru ? test::russian() : test::english());
    const auto window = openWith(test::trayData(test::Trouble::diskWarning));
    const QStringList cut = test::cutTexts(*window);
    EXPECT_TRUE(cut.isEmpty()) << test::lines(cut);
    auto* signature = window->findChild<Link*>(QStringLiteral("signature"));
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->url(), QString::fromLatin1(makerSite));
    EXPECT_EQ(window->width(), 330);
    // Each run leaves a picture to look at. Language and size are part of the file name, so the
    // eight runs do not overwrite one another. The folder is created first, as saving does not
    // create it.
    const QString folder = QStringLiteral(ORVANE_TEST_SHOTS_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(
        folder + QStringLiteral("/popover-%1-%2pt.png").arg(lang == Lang::ru ? "ru" : "en").arg(points)));
}

TEST_F(PopoverViewTest, ALongTopConsumerEndsInAnEllipsisWithTheWholeLineAsTip)
{
    test::DesktopLook look(11);
    test::TextChoicesScope english(test::english());
    auto data = test::trayData(test::Trouble::none);
    data.snap.topApp->name = "a build of something whose process name is longer than the popover";
    data.snap.topApp->cpu = 1.5;
    const auto window = openWith(data);
    const QStringList cut = test::cutTexts(*window);
    EXPECT_TRUE(cut.isEmpty()) << test::lines(cut);
    auto* top = window->findChild<QWidget*>(QStringLiteral("topConsumer"));
    ASSERT_NE(top, nullptr);
    auto* value = top->findChild<ElidedLabel*>(QStringLiteral("value"));
    ASSERT_NE(value, nullptr);
    // shownText() is what fits on the line, text() the whole line. Both are checked, so that
    // shortening the display never loses the full wording.
    EXPECT_TRUE(value->shownText().startsWith("a build of")) << value->shownText().toStdString();
    EXPECT_TRUE(value->shownText().endsWith(u'…'));
    EXPECT_EQ(value->text(), "a build of something whose process name is longer than the popover — 150 % CPU");
}

// Two languages at four sizes make eight tests. The names, such as Russian11pt, must be unique and
// hold only letters, digits and underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, PopoverAtDesktopSizes,
                         testing::Combine(testing::Values(Lang::en, Lang::ru), testing::Values(9, 11, 14, 18)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Lang::ru ? "Russian" : "English") +
                                    std::to_string(std::get<1>(info.param)) + "pt";
                         });

// Used memory is given in the unit of the total beside it, never in binary units beside a
// decimal total.
TEST(PopoverTextsTest, MemoryUsedIsInTheTotalsUnit)
{
    struct Case {
        uint64_t used;
        uint64_t total;
        const char* english;
        const char* russian;
    };
    // Below ten of the unit the used amount has one decimal, from ten on none: 9.94 gives 9.9 and
    // 13.89 gives 14. In the second case 12.6 × 2^30 bytes are 13.53 decimal GB, hence 14 and not
    // 12.6 or 13. The total keeps up to two decimals, and 16 × 2^30 bytes read as 17.18 GB.
    const Case cases[] = {
        {13'890'000'000, 16'420'000'000, "14 / 16.42 GB", "14 / 16,42 ГБ"},
        {uint64_t(12.6 * double(1ull << 30)), 16ull << 30, "14 / 17.18 GB", "14 / 17,18 ГБ"},
        {9'940'000'000, 16ull << 30, "9.9 / 17.18 GB", "9,9 / 17,18 ГБ"},
        {10'000'000'000, 16ull << 30, "10 / 17.18 GB", "10 / 17,18 ГБ"},
        {300'000'000, 512'000'000, "300 / 512 MB", "300 / 512 МБ"},
        {0, 8'000'000'000, "0.0 / 8 GB", "0,0 / 8 ГБ"},
        {1'100'000'000'000, 2'000'000'000'000, "1.1 / 2 TB", "1,1 / 2 ТБ"},
    };
    PopoverData data = test::trayData(test::Trouble::none);
    for (const Case& c : cases) {
        data.snap.memory.used = c.used;
        data.snap.memory.total = c.total;
        // isRussian() resolves the language as the lookups do, which sets formatBytes' switch.
        {
            // The inner block ends the English scope before the Russian one begins, so each text
            // is read under its own language.
            test::TextChoicesScope english(test::english());
            isRussian();
            EXPECT_EQ(moduleValueText(Module::memory, data), c.english) << c.used;
        }
        test::TextChoicesScope russian(test::russian());
        isRussian();
        EXPECT_EQ(moduleValueText(Module::memory, data), c.russian) << c.used;
    }
}

// The steps build on one another, as each change stays in `data` for the checks after it; keep
// their order when adding a case.
TEST(PopoverTextsTest, RowValueEdgeCases)
{
    test::TextChoicesScope english(test::english());
    PopoverData data = test::trayData(test::Trouble::none);
    data.snap.disk.volumes.clear();
    EXPECT_EQ(moduleValueText(Module::disk, data), "—");
    data.snap.battery = {};
    EXPECT_EQ(moduleValueText(Module::battery, data), "no battery");
    data.snap.network.interface.clear();
    EXPECT_EQ(moduleValueText(Module::network, data), "offline");
    data.snap.network.interface = "eth0";
    // Without a Wi-Fi name the row falls back to the connection's label.
    data.wifiSSID.reset();
    data.connectionLabel = "Ethernet";
    EXPECT_TRUE(moduleValueText(Module::network, data).endsWith(" · Ethernet"));
    // The thermal level is worded only when there is no temperature to show. Levels outside the
    // known range are still given a wording: 7 reads as overheating and -2 as normal.
    data.snap.sensors.cpuTemp.reset();
    data.snap.sensors.thermal = static_cast<ThermalLevel>(7);
    EXPECT_EQ(moduleValueText(Module::sensors, data), "overheating");
    data.snap.sensors.thermal = static_cast<ThermalLevel>(-2);
    EXPECT_EQ(moduleValueText(Module::sensors, data), "normal");
    // The temperature was removed above, so the processor row shows the load alone, without the "·
    // 52 °C" of the full data.
    EXPECT_EQ(moduleValueText(Module::cpu, data), "12 %");
}

TEST(PopoverFontTest, TheInterfaceFontIsARealFamily)
{
    // QFontInfo names the font really used, not the one asked for. Were the family not installed,
    // it would report the substitute and fail here, which explains text widths that differ in
    // other tests.
    const QFontInfo info(QFont(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(info.family(), "DejaVu Sans");
}

} // namespace
} // namespace orvane
