/*
 * Checks how the tray controller builds, redraws and frees its items, with real settings and a
 * real model but fakes for windows, images, desktop and processes. A test changes a setting, calls
 * settle so that the change can reach the controller, then reads the items, the rebuild count or
 * the fakes' counters. The fixture leaves start() to the tests, so a mode can be chosen before the
 * first build. The windows fake also serves as input: its state tells the controller whether the
 * monitor is visible.
 */
#include "app/tray/StatusController.h"

#include "app/model/TalvexModel.h"
#include "app/settings/AppSettings.h"
#include "app/desktop/HealthActions.h"
#include "app/tray/ItemImages.h"
#include "app/tray/PopoverWindow.h"
#include "app/model/ModelFakes.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane {
namespace {

class RecordingWindows final : public WindowSeam {
public:
    // Calls are logged as plain numbers: the module's own number, -1 for a call without a module,
    // and 100 for the settings window.
    void showMonitor(std::optional<Module> module) override { calls.push_back(module ? int(*module) : -1); }
    void showSettings() override { calls.push_back(100); }
    MonitorState monitorState() const override { return state; }
    std::vector<int> calls;
    MonitorState state = MonitorState::none;
};

class CountingImages final : public ItemImages {
public:
    QImage traffic(Level level, int side) override { return draw("traffic", int(level), side); }
    QImage mini(int side) override { return draw("mini", 0, side); }
    QImage module(Module module, Level, int side) override { return draw("module", int(module), side); }
    QString valuesText(std::optional<Module>) override { return QStringLiteral("values"); }
    // The variant goes into the red channel, so different levels or modules give different images.
    // It has to stay at 6 or below: 6 * 40 = 240 is a valid red, 7 * 40 = 280 is not.
    QImage draw(const char* kind, int variant, int side)
    {
        ++drawn[kind];
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(QColor(variant * 40, 0, 0));
        return image;
    }
    // Keyed by kind alone, so every level and size of the traffic glyph adds to one counter.
    // Reading a missing kind with [] adds it at zero.
    std::map<std::string, int> drawn;
};

class NullDesktop final : public DesktopActions {
public:
    void openActivityMonitor() override {}
    void openURL(const QString&) override {}
};

class NoAppWindows final : public AppWindows {
public:
    bool activate(int32_t) override { return false; }
    bool closeAll(int32_t) override { return false; }
};

class NoProcesses final : public ProcessLookup {
public:
    std::optional<ProcessIdentity> identify(int32_t) const override { return std::nullopt; }
};

class StatusControllerTest : public ::testing::Test {
protected:
    // The order matters: the model is built on the settings and the controller on both, so each
    // must exist before the next.
    StatusControllerTest() : settings(AppSettings::inFolder(settingsDir.path().toStdString()))
    {
        settings->setPing(false);
        settings->setInterval(60);
        model = std::make_unique<TalvexModel>(*settings, test::loopbackModelOptions(historyDir, notifier, runner, nl80211));
        controller = std::make_unique<StatusController>(StatusController::Parts{
            *model, *settings, windows, actions, desktop, images, processes, test::fixtureRoot("laptop-intel-hybrid")});
    }

    QStringList itemNames() const
    {
        QStringList names;
        for (const auto& [key, item] : controller->items())
            names << item->objectName();
        return names;
    }

    // Members are destroyed in reverse order, so the controller goes first, then the model, and
    // only then the fakes, settings and folders handed to them.
    QTemporaryDir settingsDir;
    QTemporaryDir historyDir;
    std::unique_ptr<AppSettings> settings;
    test::RecordingNotifier notifier;
    test::CannedRunner runner;
    test::FakeNl80211 nl80211;
    RecordingWindows windows;
    CountingImages images;
    NullDesktop desktop;
    NoAppWindows appWindows;
    HealthActions actions{desktop, appWindows};
    NoProcesses processes;
    std::unique_ptr<TalvexModel> model;
    std::unique_ptr<StatusController> controller;
};

// The key depends on the order of the modules as well as on which they are, and on the mode even
// when the list is empty.
TEST(BuildKeyTest, ChangesExactlyWithModeAndVisibleModulesInOrder)
{
    using M = Module;
    const auto key = StatusController::buildKey(IconMode::full, {M::cpu, M::disk});
    EXPECT_EQ(StatusController::buildKey(IconMode::full, {M::cpu, M::disk}), key);
    EXPECT_NE(StatusController::buildKey(IconMode::full, {M::disk, M::cpu}), key);
    EXPECT_NE(StatusController::buildKey(IconMode::full, {M::cpu}), key);
    EXPECT_NE(StatusController::buildKey(IconMode::mini, {M::cpu, M::disk}), key);
    EXPECT_NE(StatusController::buildKey(IconMode::traffic, {}), StatusController::buildKey(IconMode::full, {}));
}

TEST_F(StatusControllerTest, ItemsPerModeAndRebuildsOnlyWhenTheKeyChanges)
{
    controller->start();
    EXPECT_EQ(controller->rebuildCount(), 1);
    EXPECT_EQ(itemNames(), QStringList{"main"});

    settings->setIconMode(IconMode::full);
    test::settle();
    EXPECT_EQ(controller->rebuildCount(), 2);
    EXPECT_EQ(itemNames().size(), 6);

    // Glyph, mini style and theme change how an item looks, not which items exist, so the count
    // stays at 2.
    settings->setGlyph(Glyph::heart);
    settings->setMiniStyle(MiniStyle::graph);
    settings->setTheme(DotTheme::soft);
    test::settle();
    EXPECT_EQ(controller->rebuildCount(), 2);

    // Given as disk, cpu but shown as cpu, disk: the order of the items does not follow the order
    // of this call.
    settings->setEnabled({Module::disk, Module::cpu});
    test::settle();
    EXPECT_EQ(controller->rebuildCount(), 3);
    EXPECT_EQ(itemNames(), (QStringList{"cpu", "disk"}));

    settings->setEnabled({});
    test::settle();
    EXPECT_EQ(itemNames(), QStringList{"main"}) << "full mode without modules shows the main item";

    settings->setIconMode(IconMode::mini);
    test::settle();
    // The count was last checked at 3; emptying the modules and switching to mini add one rebuild
    // each.
    EXPECT_EQ(controller->rebuildCount(), 5);
    settings->setIconMode(IconMode::mini);
    test::settle();
    EXPECT_EQ(controller->rebuildCount(), 5) << "the same mode again leaves the items";
}

TEST_F(StatusControllerTest, TheGlyphIsDrawnAgainOnlyWhenForcedAndPushedOnlyWhenChanged)
{
    controller->start();
    const int first = images.drawn["traffic"];
    // With nothing changed, an unforced refresh reuses the traffic glyph; only the forced one
    // below adds a drawing.
    controller->refresh(false);
    controller->refresh(false);
    EXPECT_EQ(images.drawn["traffic"], first);
    controller->refresh(true);
    EXPECT_EQ(images.drawn["traffic"], first + 1);

    settings->setIconMode(IconMode::mini);
    test::settle();
    const int minis = images.drawn["mini"];
    controller->refresh(false);
    EXPECT_EQ(images.drawn["mini"], minis + 1) << "charts are drawn on every publish";
    const auto* item = controller->items().begin()->second;
    // The tooltip is the health headline, a line break, then the text from valuesText, which the
    // fake fixes as "values".
    EXPECT_EQ(item->toolTip(), "Your computer is fine\nvalues");
}

TEST_F(StatusControllerTest, TheMenuFollowsTheModeWithoutBeingOpened)
{
    controller->start();
    QMenu* menu = controller->menuOf(std::nullopt);
    ASSERT_NE(menu, nullptr);
    QAction* modes = menu->findChild<QAction*>("iconMode");
    ASSERT_NE(modes, nullptr);
    // Index 2 is the full mode. The change rebuilds the items and so frees this menu, which is why
    // the checks below read the settings and the item names instead.
    modes->menu()->actions()[2]->trigger();
    test::settle();
    EXPECT_EQ(settings->iconMode(), IconMode::full);
    EXPECT_EQ(itemNames().size(), 6);
}

TEST_F(StatusControllerTest, EveryMenuIsFreedWithItsItems)
{
    // QPointer turns null once its menu is destroyed, so the lists can outlive the menus and show
    // whether they were freed.
    const auto menus = [this] {
        std::vector<QPointer<QMenu>> all;
        for (const auto& [key, item] : controller->items())
            all.emplace_back(controller->menuOf(key));
        return all;
    };
    // Set before start() so that the very first build makes one item, and one menu, per module.
    settings->setIconMode(IconMode::full);
    controller->start();
    const auto replaced = menus();
    settings->setEnabled({Module::cpu});
    test::settle();
    // An object let go with deleteLater lives until its DeferredDelete event is delivered, so
    // those events are sent by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& menu : replaced)
        EXPECT_TRUE(menu.isNull()) << "a rebuild frees the menus it replaces";

    const auto last = menus();
    ASSERT_EQ(last.size(), 1u);
    controller.reset();
    EXPECT_TRUE(last.front().isNull()) << "the controller frees the menus it holds";
}

TEST_F(StatusControllerTest, DetailedSamplingFollowsThePopoverAndTheMonitor)
{
    controller->start();
    // The first toggle opens the popover and turns detailed sampling on, the second closes it.
    // With the monitor state still none, nothing else keeps the sampling on.
    controller->togglePopover(QRect(1000, 0, 24, 32));
    EXPECT_TRUE(model->detailed());
    EXPECT_TRUE(controller->popover().isVisible());
    controller->togglePopover(QRect(1000, 0, 24, 32));
    EXPECT_FALSE(controller->popover().isVisible());
    EXPECT_FALSE(model->detailed()) << "no monitor window yet";

    // With the popover closed, the monitor alone decides: visible turns detailed sampling on and
    // hidden turns it off, each time syncDetailedAfterClose asks for the state again.
    windows.state = MonitorState::visible;
    controller->syncDetailedAfterClose();
    EXPECT_TRUE(model->detailed());
    windows.state = MonitorState::hidden;
    controller->syncDetailedAfterClose();
    EXPECT_FALSE(model->detailed());
}

} // namespace
} // namespace orvane
