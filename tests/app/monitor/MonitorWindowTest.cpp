// The monitor window and its controller on a live model of a fixture machine, headless.
#include "app/monitor/MonitorWindowController.h"

#include "app/model/TalvexModel.h"
#include "app/monitor/MonitorNav.h"
#include "app/monitor/MonitorSidebar.h"
#include "app/monitor/MonitorView.h"
#include "app/monitor/MonitorWindow.h"
#include "app/monitor/pages/CPUDetail.h"
#include "app/monitor/pages/MemoryDetail.h"
#include "app/shell/SessionWindows.h"
#include "app/text/TextChoicesScope.h"
#include "app/widgets/KV.h"
#include "app/widgets/ValueLabel.h"
#include "app/model/ModelFakes.h"
#include "MonitorFakes.h"
#include "support/EventLoop.h"
#include "support/WidgetInput.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QSplitter>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A saved frame counts only if both its sides reach the minimum of 680 × 460; one short side is
// enough to drop its position as well. The standard 820 × 560 is then centred: (1920 - 820) / 2 =
// 550 and (1080 - 560) / 2 = 260.
TEST(InitialFrameTest, RestoredFramesBelowTheMinimumOrMissingGiveTheStandardCentred)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect centred(550, 260, 820, 560);
    struct Case {
        const char* what;
        std::optional<QRect> restored;
        QRect opens;
    };
    for (const Case& c : {Case{"nothing saved", std::nullopt, centred},
                          Case{"600 × 500, too narrow", QRect(40, 40, 600, 500), centred},
                          Case{"700 × 400, too low", QRect(40, 40, 700, 400), centred},
                          Case{"negative size", QRect(40, 40, -12000, -9000), centred},
                          Case{"900 × 700 away from the origin", QRect(120, 90, 900, 700), QRect(120, 90, 900, 700)},
                          Case{"exactly the minimum", QRect(0, 0, 680, 460), QRect(0, 0, 680, 460)}})
        EXPECT_EQ(initialFrame(c.restored, screen), c.opens) << c.what;
}

// A frame is first cut to the screen's size and then moved inside, so one that fits keeps its
// size: 900 × 700 from far off lands at 1920 - 900 = 1020 and 1080 - 700 = 380. On a screen
// smaller than the minimum, the minimum wins and the window sticks out.
TEST(InitialFrameTest, ARestoredFrameIsFittedToTheScreen)
{
    struct Case {
        const char* what;
        QRect restored;
        QRect screen;
        QRect opens;
        // The room the window manager's frame takes around the contents. With margins of 2, 30, 2
        // and 2 a huge window gets 1920 - 4 = 1916 by 1080 - 32 = 1048 and starts at (2, 30), so
        // that its title bar is on the screen.
        QMargins decorations = {};
    };
    const QRect full(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024); // right of the first
    for (const Case& c : {Case{"12000 × 9000", QRect(0, 0, 12000, 9000), full, full},
                          Case{"±50000", QRect(-50000, -50000, 100000, 100000), full, full},
                          Case{"wider only", QRect(300, 200, 5000, 700), full, QRect(0, 200, 1920, 700)},
                          Case{"far right and below", QRect(5000, 3000, 900, 700), full, QRect(1020, 380, 900, 700)},
                          Case{"partly above and left", QRect(-400, -300, 900, 700), full, QRect(0, 0, 900, 700)},
                          Case{"hanging over an edge", QRect(1500, 600, 900, 700), full, QRect(1020, 380, 900, 700)},
                          Case{"on a second screen", QRect(2000, 100, 900, 700), second, QRect(2000, 100, 900, 700)},
                          Case{"huge on a second screen", QRect(0, 0, 12000, 9000), second, second},
                          Case{"a screen below the minimum", QRect(0, 0, 12000, 9000), QRect(0, 0, 640, 400),
                               QRect(0, 0, 680, 460)},
                          Case{"12000 × 9000 with a title bar", QRect(0, 0, 12000, 9000), full, QRect(2, 30, 1916, 1048),
                               QMargins(2, 30, 2, 2)},
                          Case{"far right and below with a title bar", QRect(5000, 3000, 900, 700), full,
                               QRect(1018, 378, 900, 700), QMargins(2, 30, 2, 2)}})
        EXPECT_EQ(initialFrame(c.restored, c.screen, c.decorations), c.opens) << c.what;
}

// A controller on a real model whose outside parts are fakes, with settings, history and window
// frames each in a temporary folder of their own. No window exists until a test calls show().
class MonitorWindowTest : public ::testing::Test {
protected:
    MonitorWindowTest() : settings(AppSettings::inFolder(settingsDir.path().toStdString()))
    {
        // Set before the model is made, so the model starts with these settings.
        settings->setPing(false);
        settings->setInterval(60); // the tests tick by hand
        model = std::make_unique<TalvexModel>(*settings, test::loopbackModelOptions(historyDir, notifier, runner, nl80211));
        controller = makeController();
    }

    // Each call gives a controller without a window on the same model, settings and frames file.
    // Tests call it again to play the next run of the program, where only the frames file carries
    // the window's place over.
    std::unique_ptr<MonitorWindowController> makeController()
    {
        return std::make_unique<MonitorWindowController>(MonitorWindowController::Parts{
            .model = *model, .settings = *settings, .actions = actions, .desktop = desktop,
            .framesFile = stateDir.filePath("Orvane/window-frames.json").toStdString()});
    }
    // Dereferences the controller's window, so a test has to call show() first; view() depends on
    // it in the same way.
    MonitorWindow& window() const { return *controller->window(); }
    MonitorView& view() const { return window().view(); }
    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    test::TextChoicesScope english{test::english()};
    QTemporaryDir settingsDir;
    QTemporaryDir historyDir;
    QTemporaryDir stateDir;
    std::unique_ptr<AppSettings> settings;
    test::RecordingNotifier notifier;
    test::CannedRunner runner;
    test::FakeNl80211 nl80211;
    test::RecordingDesktop desktop;
    HealthActions actions{desktop, desktop};
    // The model uses the settings and fakes above it and the controller uses the model, so this
    // order makes each one's parts first and destroys them last.
    std::unique_ptr<TalvexModel> model;
    std::unique_ptr<MonitorWindowController> controller;
};

// With nothing saved and no module asked for, the window takes the standard frame, and the empty
// selection leads to the processor page.
TEST_F(MonitorWindowTest, FirstShowIsTheStandardFrameCentredOnTheProcessorPage)
{
    EXPECT_EQ(controller->state(), MonitorState::none);
    controller->show(std::nullopt);
    EXPECT_EQ(window().windowTitle(), "Orvane");
    EXPECT_EQ(window().size(), QSize(820, 560));
    // Compares centres and not corners, so the check holds whatever the size of the test
    // platform's screen.
    EXPECT_EQ(window().geometry().center(), screen().center());
    EXPECT_EQ(window().minimumSize(), QSize(680, 460));
    EXPECT_NE(qobject_cast<CPUDetail*>(view().page()), nullptr);
    EXPECT_EQ(view().sidebar().selected(), MonSection::of(Module::cpu));
    EXPECT_EQ(view().sidebar().count(), 7) << "six modules and History, whatever is switched on";
    EXPECT_EQ(controller->state(), MonitorState::visible);
    EXPECT_TRUE(view().live());
}

// The monitor turns detailed sampling on while it shows and off when it closes. The timer is set
// to 60, so the ticks counted here come from show() itself.
TEST_F(MonitorWindowTest, ShowTurnsDetailOnWithOneExtraTickOnlyWhenItWasOff)
{
    controller->show(std::nullopt);
    EXPECT_TRUE(model->detailed());
    EXPECT_TRUE(model->trafficWanted());
    EXPECT_EQ(model->tickCount(), 1) << "the pages fill without waiting for the timer";

    window().close();
    EXPECT_FALSE(model->detailed());
    EXPECT_FALSE(model->trafficWanted());
    EXPECT_EQ(controller->state(), MonitorState::hidden);
    EXPECT_FALSE(view().live()) << "a hidden window takes no updates";

    model->setDetailed(true); // the popover is open
    controller->show(std::nullopt);
    // Still the 1 from the first show: the extra tick belongs to the change from off to on, and
    // here detail was on already.
    EXPECT_EQ(model->tickCount(), 1) << "no extra tick while detailed sampling was on";
    window().close();
    EXPECT_FALSE(model->detailed()) << "closing stops detailed sampling even with the popover open";
}

// The selection lives in the controller's nav and not in the window, so it outlasts closing. A
// module given to show() replaces it, and nullopt leaves it as it is.
TEST_F(MonitorWindowTest, ShowWithAModuleSelectsItsPageAndReopeningKeepsIt)
{
    controller->show(std::nullopt);
    controller->nav().setSel(MonSection::history());
    controller->show(Module::memory);
    EXPECT_NE(qobject_cast<MemoryDetail*>(view().page()), nullptr);
    EXPECT_EQ(view().sidebar().selected(), MonSection::of(Module::memory));
    // Kept to compare pointers after reopening: close() hides the window and doesn't delete it.
    MonitorWindow* first = controller->window();
    window().close();
    controller->show(std::nullopt);
    EXPECT_EQ(controller->window(), first) << "the same window comes back";
    EXPECT_NE(qobject_cast<MemoryDetail*>(view().page()), nullptr);
}

// Selection runs both ways between the list and the nav: an arrow key in the list has to reach the
// nav and the page, and clearing the row has to empty the nav as well.
TEST_F(MonitorWindowTest, SidebarDrivesTheSelectionAndCtrlClickClearsIt)
{
    controller->show(std::nullopt);
    MonitorSidebar& sidebar = view().sidebar();
    sidebar.setFocus();
    // One step down from the processor row, which show() selected, to the memory row at index 1.
    test::press(sidebar, Qt::Key_Down);
    EXPECT_EQ(controller->nav().sel(), MonSection::of(Module::memory)) << "arrows change the page";
    EXPECT_NE(qobject_cast<MemoryDetail*>(view().page()), nullptr);

    const QRect memoryRow = sidebar.visualItemRect(sidebar.item(1));
    // A click is a press and a release, both sent to the viewport, where an item view gets its
    // mouse events. The left button is among the held buttons at the press and no longer at the
    // release.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, memoryRow.center(), sidebar.viewport()->mapToGlobal(memoryRow.center()), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(sidebar.viewport(), &click);
    }
    EXPECT_EQ(controller->nav().sel(), std::nullopt);
    EXPECT_TRUE(sidebar.selectedItems().isEmpty()) << "no row highlighted";
    // An empty selection shows the same page as a first start, so the page column isn't left
    // blank.
    EXPECT_NE(qobject_cast<CPUDetail*>(view().page()), nullptr) << "the processor page shows";
}

// Switching a module off doesn't take away its row or its page: battery can still be opened here,
// and its level reads as ok.
TEST_F(MonitorWindowTest, SidebarDotsFollowTheVerdictsAndSwitchedOffModulesReadOk)
{
    settings->setEnabled({Module::cpu});
    controller->show(Module::battery);
    EXPECT_EQ(view().sidebar().levelShown(Module::battery), Level::ok);
    // Rows follow the order of the modules, so index 3 is battery. The level has to be in the
    // accessible text too, since a coloured dot tells a screen reader nothing.
    EXPECT_TRUE(view().sidebar().item(3)->data(Qt::AccessibleTextRole).toString().startsWith("Battery, "));
}

// Two questions with different answers: the controller's state and the detailed sampling go by
// whether the window is open, while live() goes by whether there is anything to draw for.
TEST_F(MonitorWindowTest, MinimisedCountsAsVisibleButDoesNoWork)
{
    controller->show(std::nullopt);
    window().showMinimized();
    EXPECT_EQ(controller->state(), MonitorState::visible);
    EXPECT_TRUE(model->detailed());
    EXPECT_FALSE(view().live());
    // show() on a minimised window has to restore it, which makes the view live again.
    controller->show(std::nullopt);
    EXPECT_FALSE(window().isMinimized());
    EXPECT_TRUE(view().live());
}

// Restoring has to take away the minimised state alone. A plain showNormal() would pass the first
// case but lose the maximised and full-screen ones.
TEST_F(MonitorWindowTest, BroughtBackFromTheTaskbarItIsAsBigAsBeforeMinimising)
{
    controller->show(std::nullopt);
    for (const Qt::WindowStates before : {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized),
                                          Qt::WindowStates(Qt::WindowFullScreen)}) {
        window().setWindowState(before);
        window().showMinimized();
        controller->show(std::nullopt);
        // WindowActive is masked out because it tells whether the window has the focus, which
        // depends on the platform and not on how the window was restored.
        EXPECT_EQ(window().windowState() & ~Qt::WindowActive, before) << "from state " << int(before);
    }
}

// Three runs on one frames file: the first saves a frame by closing, the second restores it, and
// the third meets one that is too small.
TEST_F(MonitorWindowTest, FramesAreKeptBetweenRunsInTheirOwnFile)
{
    controller->show(std::nullopt);
    // Just above the minimum of 680 × 460, so that the next run accepts it.
    window().setGeometry(30, 40, 700, 480);
    window().close();
    EXPECT_TRUE(QFile::exists(stateDir.filePath("Orvane/window-frames.json")));

    // The new controller is built before the assignment destroys the old one, so for a moment both
    // exist on the same file.
    controller = makeController(); // the next run
    controller->show(std::nullopt);
    EXPECT_EQ(window().geometry(), QRect(30, 40, 700, 480));
    QWidget narrow; // saved by an older version that had no minimum size
    narrow.setGeometry(10, 10, 600, 500);
    // Written under the name the controller uses and in QWidget::saveGeometry()'s format, so that
    // it is refused for its size and not for being unreadable.
    WindowFrames(stateDir.filePath("Orvane/window-frames.json").toStdString()).save("OrvaneMonitor", narrow.saveGeometry());

    controller = makeController();
    controller->show(std::nullopt);
    EXPECT_EQ(window().size(), QSize(820, 560)) << "a frame below the minimum is not restored";
    EXPECT_EQ(window().geometry().center(), screen().center());
    QFile settingsFile(settingsDir.filePath("settings.json"));
    // There may be no settings file at all, and then no frame can be in it, so a failed open isn't
    // a failure of the test.
    if (settingsFile.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(settingsFile.readAll().contains("OrvaneMonitor")) << "a frame is no setting";
    }
}

// The whole path from the file to the screen, where InitialFrameTest checks the arithmetic alone.
TEST_F(MonitorWindowTest, AFrameLargerThanTheScreenOpensWithinIt)
{
    QWidget huge; // saved on a far larger screen
    huge.setGeometry(0, 0, 3000, 2000);
    WindowFrames(stateDir.filePath("Orvane/window-frames.json").toStdString()).save("OrvaneMonitor", huge.saveGeometry());
    controller->show(std::nullopt);
    // frameGeometry() and not geometry(): the contents could fit while the title bar sticks out
    // above the screen.
    const QRect frame = window().frameGeometry(); // decorations included
    EXPECT_TRUE(screen().contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << " × " << frame.height();
}

TEST_F(MonitorWindowTest, AFrameFileThatIsNotJsonOpensTheStandardFrame)
{
    QDir().mkpath(stateDir.filePath("Orvane"));
    QFile file(stateDir.filePath("Orvane/window-frames.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Wrong twice over: the closing brace is missing, so it isn't JSON, and the value isn't base64
    // either.
    file.write("{\"OrvaneMonitor\": \"not base64 ***\"");
    file.close();
    controller->show(std::nullopt);
    EXPECT_EQ(window().size(), QSize(820, 560));
    window().close();
    EXPECT_TRUE(WindowFrames(stateDir.filePath("Orvane/window-frames.json").toStdString()).load("OrvaneMonitor"))
        << "the next save replaces the broken file";
}

// Works the window through SessionWindows and watches the result in the controller, going through
// all three states: none, visible and hidden.
TEST_F(MonitorWindowTest, TheSessionSeamOpensAndReportsTheWindow)
{
    int settingsShown = 0;
    // Settings are reached through a callback, so a counter can stand in for the settings window.
    SessionWindows seam(*controller, [&] { ++settingsShown; });
    EXPECT_EQ(seam.monitorState(), MonitorState::none);
    seam.showMonitor(Module::sensors);
    EXPECT_EQ(controller->nav().sel(), MonSection::of(Module::sensors));
    EXPECT_EQ(seam.monitorState(), MonitorState::visible);
    auto* closeKey = window().findChild<QShortcut*>();
    ASSERT_NE(closeKey, nullptr);
    EXPECT_TRUE(closeKey->keys().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
    // Emitted directly, since a key press would reach the shortcut only if the window were active.
    // The key itself is checked on the line before.
    emit closeKey->activated();
    EXPECT_EQ(seam.monitorState(), MonitorState::hidden) << "Ctrl+W hides the window";
    seam.showMonitor(std::nullopt);
    // Hidden with Ctrl+W and shown without a module, the window comes back on the sensors page.
    EXPECT_EQ(controller->nav().sel(), MonSection::of(Module::sensors));
    seam.showSettings();
    EXPECT_EQ(settingsShown, 1) << "the settings window is the other side of the seam";
}

TEST_F(MonitorWindowTest, PagesUpdateInPlaceOnEachPublish)
{
    controller->show(std::nullopt);
    // Kept as a pointer: a page that was rebuilt would have another address, and the user would
    // lose the focus and the scroll position.
    MonitorPage* page = view().page();
    // Waits for a load average other than zeros, the sign that a sample has reached the model
    // since it was created.
    ASSERT_TRUE(test::waitUntil([&] { return model->snap().cpu.loadAvg != std::vector<double>{0, 0, 0}; }));
    EXPECT_EQ(view().page(), page) << "a publish does not rebuild the page";
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// Uses a FixedFeed and no controller, so that the test alone decides when values change and when
// they are published.
TEST(MonitorViewTest, OnlyALiveViewFollowsPublishesAndItCatchesUpWhenShownAgain)
{
    test::TextChoicesScope english(test::english());
    test::PageBench bench;
    MonitorNav nav;
    MonitorView view(nav, bench.context());
    // Reads the figure from the page as it is now, looking the row up by its English key on each
    // call. A missing row gives an empty string, which fails the comparisons.
    const auto total = [&] {
        for (const KV* row : view.page()->findChildren<KV*>())
            if (row->key() == "Total")
                return row->value();
        return QString();
    };
    view.setLive(true);
    bench.feed.snapshot.cpu.total = 0.25;
    bench.feed.publish();
    EXPECT_EQ(total(), "25 %");

    view.setLive(false);
    bench.feed.snapshot.cpu.total = 0.5;
    bench.feed.publish();
    // A changed setting is a second way to cause an update, and a view that isn't live has to
    // ignore it too.
    bench.settings->setTempF(true);
    EXPECT_EQ(total(), "25 %") << "a hidden window does nothing on a publish";

    view.setLive(true);
    // No publish comes between setLive(true) and this check, so going live has to read the feed by
    // itself.
    EXPECT_EQ(total(), "50 %") << "shown again, it shows the latest reading at once";
}


// Drags the divider between the sidebar and the page by `dx` points, as the mouse does.
void dragDivider(QSplitter& split, int dx)
{
    // QSplitter counts its handles by the widget to their right, so handle 1 lies between the
    // sidebar and the page; handle 0 is hidden.
    QWidget* handle = split.handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to = from + QPoint(dx, 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    // A move has no button of its own, but the left one is reported as held, without which the
    // handle wouldn't take it for a drag.
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
}

// However far the divider is dragged, the sidebar may grow only until the page is down to the
// width it has in the smallest window. So this width is tested as the limit, and the values are
// then measured at it.
TEST(MonitorViewTest, TheDividerStopsWhereThePageStillShowsEveryValueWhole)
{
    test::TextChoicesScope english(test::english());
    test::PageBench bench;
    // Both kinds of core and load averages of two digits before the point give the processor page
    // long values, which are the first to be cut when it gets narrow.
    bench.feed.snapshot.cpu.perfCores = 8;
    bench.feed.snapshot.cpu.effCores = 4;
    bench.feed.snapshot.cpu.loadAvg = {12.52, 11.87, 10.03};
    MonitorNav nav;
    for (const int width : {MonitorWindow::standard.width(), MonitorWindow::minimum.width()}) {
        QWidget window;
        window.resize(width, MonitorWindow::minimum.height());
        auto* view = new MonitorView(nav, bench.context(), &window);
        view->resize(window.size());
        window.show();
        view->setLive(true);
        auto* split = view->findChild<QSplitter*>();
        ASSERT_NE(split, nullptr);
        // Further than the divider can go, since it starts right of the window's left edge, so it
        // stops at the splitter's own limit.
        dragDivider(*split, width); // as far right as the mouse goes
        const QWidget* side = split->widget(0);
        const QWidget* detail = split->widget(1);
        // What is left of 680 after the sidebar's minimum and the handle. In the window that is
        // 680 wide this leaves the sidebar no room to grow beyond its minimum.
        EXPECT_GE(detail->width(), MonitorWindow::minimum.width() - side->minimumWidth() - split->handleWidth())
            << width << ": the page keeps the window's smallest width less the sidebar's";
        // Wide enough isn't sufficient: a page pushed out past the right edge would keep its width
        // and still be partly out of sight.
        EXPECT_LE(detail->mapTo(&window, QPoint(detail->width(), 0)).x(), width)
            << width << ": the page ends inside the window";
        for (const ValueLabel* value : view->page()->findChildren<ValueLabel*>())
            if (value->isVisibleTo(view)) {
                // Checked after the drag, at the narrowest page the divider allows, where a value
                // has to have room for its whole text.
                EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(value->text()))
                    << width << ": " << value->text().toStdString();
            }
    }
}

} // namespace
} // namespace orvane
