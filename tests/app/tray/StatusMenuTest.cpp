/*
 * Checks the tray item's menu: which entries it gets for a given state of health, what they do and
 * how the state dot is drawn. Each test fills a fresh menu with fillStatusMenu and finds entries
 * by position or object name. The handlers only append a line to a shared list, so comparing that
 * list shows both which handler ran and in what order. The last test covers the key that stands
 * for the menu's content.
 */
#include "app/tray/StatusMenu.h"

#include "app/settings/AppSettings.h"
#include "app/text/TextChoicesScope.h"
#include "app/tray/TraySnapshots.h"

#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The texts are compared word for word, so the fixture holds English in place for the length of a
// test.
class StatusMenuTest : public ::testing::Test {
protected:
    StatusMenuTest() : settings(AppSettings::inFolder(folder.path().toStdString()))
    {
        // The handlers are given by position, so their order here must match the members of
        // StatusMenuHandlers. An action without a process is logged with -1.
        handlers = {[this](HealthAction a, std::optional<int32_t> pid) {
                        calls << QString::fromLatin1(rawValue(a).data()) + " " + QString::number(pid.value_or(-1));
                    },
                    [this] { calls << "monitor"; },
                    [this] { calls << "settings"; },
                    [this](IconMode mode) { calls << QStringLiteral("mode ") + QString::fromLatin1(rawValue(mode).data()); },
                    [this] { calls << "site"; },
                    [this] { calls << "quit"; }};
    }

    // Lists the top level only; entries of the submenus do not appear. Separators become "--" so
    // that the grouping can be compared too.
    QStringList entries(const QMenu& menu) const
    {
        QStringList names;
        for (const QAction* action : menu.actions())
            names << (action->isSeparator() ? QStringLiteral("--") : action->objectName());
        return names;
    }
    // The search also goes through nested children and gives null for an unknown name, so callers
    // that use the result directly rely on the entry being there.
    QAction* entry(const QMenu& menu, const QString& name) const { return menu.findChild<QAction*>(name); }

    QTemporaryDir folder;
    std::unique_ptr<AppSettings> settings;
    StatusMenuHandlers handlers;
    QStringList calls;
    test::TextChoicesScope english{test::english()};
};

TEST_F(StatusMenuTest, AllWellHasNoReasonAndNoRemedies)
{
    QMenu menu;
    fillStatusMenu(menu, test::trayData(test::Trouble::none).health, *settings, handlers);
    EXPECT_EQ(entries(menu), (QStringList{"state", "--", "openMonitor", "settings", "--", "quick", "iconMode", "--",
                                          "made", "quit"}));
    EXPECT_EQ(menu.actions().front()->text(), "Your computer is fine");
    // The state line informs and cannot be chosen, so it is disabled.
    EXPECT_FALSE(menu.actions().front()->isEnabled());
    EXPECT_EQ(entry(menu, "settings")->text(), "Settings…");
}

TEST_F(StatusMenuTest, TheWorstVerdictsRemediesWithoutQuit)
{
    QMenu menu;
    fillStatusMenu(menu, test::trayData(test::Trouble::busyProcessor).health, *settings, handlers);
    // A verdict puts its reason and its remedies between the state and the first separator.
    EXPECT_EQ(entries(menu).mid(0, 4), (QStringList{"state", "reason", "action.showProcess", "--"}));
    // "&" would be read as a mnemonic mark.
    EXPECT_TRUE(menu.actions()[1]->text().startsWith("<b>firefox</b> && co"));
    menu.actions()[2]->trigger();
    // The process number comes from the health data's top process and reaches the handler along
    // with the action.
    EXPECT_EQ(calls, QStringList{"showProcess 4242"});
}

TEST_F(StatusMenuTest, QuickActionsModesAndTheRest)
{
    settings->setIconMode(IconMode::mini);
    QMenu menu;
    // Empty health is enough here, since quick actions, modes and the closing entries do not
    // depend on a verdict.
    fillStatusMenu(menu, {}, *settings, handlers);
    QMenu* quick = entry(menu, "quick")->menu();
    ASSERT_NE(quick, nullptr);
    QStringList quickNames;
    for (QAction* action : quick->actions()) {
        quickNames << action->text();
        // Each quick action is triggered while its name is collected, so the log below starts with
        // four lines, all with -1 because no process is involved.
        action->trigger();
    }
    EXPECT_EQ(quickNames, (QStringList{"System Monitor", "Free up space…", "Power saving…", "Network settings…"}));
    QMenu* modes = entry(menu, "iconMode")->menu();
    int checked = 0;
    for (QAction* action : modes->actions())
        checked += action->isChecked();
    // Counting the marks makes sure that mini is checked and no other mode along with it.
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(modes->actions()[1]->isChecked());
    modes->actions()[2]->trigger();
    entry(menu, "openMonitor")->trigger();
    entry(menu, "settings")->trigger();
    entry(menu, "made")->trigger();
    entry(menu, "quit")->trigger();
    EXPECT_EQ(calls, (QStringList{"openActivityMonitor -1", "openStorage -1", "openBattery -1", "openNetwork -1",
                                  "mode full", "monitor", "settings", "site", "quit"}));
}

// The state item cannot be chosen, yet its dot keeps the level's colour: a disabled item's icon
// is otherwise drawn grey in every theme.
TEST_F(StatusMenuTest, TheStateDotKeepsItsLevelsColour)
{
    for (const test::Trouble trouble : {test::Trouble::none, test::Trouble::diskWarning, test::Trouble::busyProcessor}) {
        const auto health = test::trayData(trouble).health;
        QMenu menu;
        fillStatusMenu(menu, health, *settings, handlers);
        ASSERT_FALSE(entry(menu, "state")->isEnabled());
        // The menu is not shown on screen, so it must be given its proper size by hand before grab
        // draws it.
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        const QColor dot = settings->levelColor(overall(health));
        int dotPixels = 0;
        // Only pixels of exactly the level's colour count, so blended edges are left out and a
        // greyed dot would give none.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dotPixels += image.pixelColor(x, y) == dot;
        EXPECT_GE(dotPixels, 10) << "level " << rawValue(overall(health));
    }
}

TEST_F(StatusMenuTest, TheKeyChangesWithWhatTheMenuShows)
{
    const auto healthy = test::trayData(test::Trouble::none).health;
    const auto warning = test::trayData(test::Trouble::diskWarning).health;
    const QString key = statusMenuKey(healthy, *settings);
    EXPECT_EQ(statusMenuKey(healthy, *settings), key);
    EXPECT_NE(statusMenuKey(warning, *settings), key);
    settings->setIconMode(IconMode::full);
    EXPECT_NE(statusMenuKey(healthy, *settings), key);
    // Taken again after the mode change, so that the language is the only difference in the last
    // comparison.
    const QString full = statusMenuKey(healthy, *settings);
    test::TextChoicesScope russian(test::russian());
    EXPECT_NE(statusMenuKey(healthy, *settings), full);
}

} // namespace
} // namespace orvane
