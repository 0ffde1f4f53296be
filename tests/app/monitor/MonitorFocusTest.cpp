// The monitor window from the keyboard: Tab goes through the window in its reading order, also
// to controls made after the page (a verdict's remedies), and every stop shows that it has the
// focus.
#include "app/monitor/MonitorNav.h"
#include "app/monitor/MonitorSidebar.h"
#include "app/monitor/MonitorView.h"
#include "app/text/TextChoicesScope.h"
#include "app/widgets/Signature.h"
#include "MonitorFakes.h"
#include "support/EventLoop.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QScrollArea>

#include <functional>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// One parameter of both tests below. open() calls fill before the view is built, while lateVerdict
// goes into the feed once the view is live, so the verdict's remedy controls are younger than the
// rest of the page.
struct Section {
    const char* name;
    MonSection section;
    std::optional<ModuleHealth> lateVerdict; // arrives with the second publish
    std::function<void(test::FixedFeed&)> fill;
};

// The verdict's pid 11 matches the first process its fill adds. History has neither figures nor a
// verdict, so open() publishes nothing for it and its page is walked as built.
const Section sections[] = {
    {"processor with remedies and processes", MonSection::of(Module::cpu),
     ModuleHealth{.module = Module::cpu, .level = Level::warn, .reasonKey = "why.cpu", .reasonArgs = {"Editor", "93"},
                  .actions = {HealthAction::showProcess, HealthAction::openActivityMonitor}, .pid = 11},
     [](test::FixedFeed& feed) {
         feed.processes = {{.pid = 11, .name = "Editor", .cpu = 0.93, .memory = 1},
                           {.pid = 12, .name = "Player", .cpu = 0.2, .memory = 1}};
     }},
    {"battery", MonSection::of(Module::battery),
     ModuleHealth{.module = Module::battery, .level = Level::bad, .reasonKey = "why.battery", .reasonArgs = {"8"},
                  .actions = {HealthAction::openBattery}, .pid = {}},
     [](test::FixedFeed& feed) {
         feed.snapshot.battery.present = true;
         feed.snapshot.battery.percent = 0.08;
     }},
    {"network", MonSection::of(Module::network),
     ModuleHealth{.module = Module::network, .level = Level::warn, .reasonKey = "why.network", .reasonArgs = {},
                  .actions = {HealthAction::openNetwork}, .pid = {}},
     [](test::FixedFeed& feed) { feed.snapshot.network = {.interface = "eth0", .localIP = "10.0.0.2"}; }},
    {"history", MonSection::history(), std::nullopt, [](test::FixedFeed&) {}},
};

class MonitorFocusTest : public ::testing::TestWithParam<Section> {
protected:
    // The window on the section's page, active, after a publish without the late verdict and one
    // with it.
    void open()
    {
        const Section& s = GetParam();
        s.fill(bench.feed);
        nav.setSel(s.section);
        window.resize(820, 560);
        view = new MonitorView(nav, bench.context(), &window);
        view->resize(window.size());
        window.show();
        window.activateWindow();
        // Key presses go to QApplication::focusWidget(), which is null while no window of the
        // program is active, so the walk can't start earlier.
        ASSERT_TRUE(test::waitUntil([this] { return window.isActiveWindow(); }));
        view->setLive(true);
        if (s.lateVerdict) {
            // The verdict is put in the feed and published after setLive(true), since a view that
            // isn't live ignores publishes.
            bench.feed.verdicts = {*s.lateVerdict};
            bench.feed.publish();
        }
        test::settle(); // widgets added to a shown layout show once the event loop runs
    }

    // Where each press of Tab leads, from the sidebar round to it again.
    QList<QWidget*> tabRound() const
    {
        QWidget* first = &view->sidebar();
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget*> stops{first};
        // The limit ends the walk if Tab gets stuck or circles without reaching the sidebar. The
        // sidebar stands once, at the front: the press that returns to it breaks out before it is
        // added again.
        for (int presses = 0; presses < 100; ++presses) {
            test::press(*QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
            stops << QApplication::focusWidget();
        }
        return stops;
    }

    // Measured on the page and not in the window, so positions stay comparable when the column
    // scrolls to follow the focus. The widget has to be a descendant of the page, as mapTo()
    // requires.
    QRect onPage(const QWidget& widget) const
    {
        return QRect(widget.mapTo(view->page(), QPoint(0, 0)), widget.size());
    }

    // Members are destroyed in reverse order: the window takes its child view down first, while
    // the nav and bench the view was built on still exist.
    test::TextChoicesScope english{test::english()};
    test::PageBench bench;
    MonitorNav nav;
    QWidget window;
    MonitorView* view = nullptr;
};

TEST_P(MonitorFocusTest, TabFollowsTheReadingOrder)
{
    open();
    const QList<QWidget*> stops = tabRound();
    // Sidebar, maker line, page column and at least one control on the page; the fixed indexes
    // below depend on these four.
    ASSERT_GE(stops.size(), 4);
    EXPECT_EQ(stops[0], &view->sidebar());
    EXPECT_NE(qobject_cast<Signature*>(stops[1]), nullptr) << "the maker line below the sidebar";
    EXPECT_EQ(stops[2], view->findChild<QScrollArea*>("detail")) << "the page column, to scroll it";
    for (qsizetype i = 3; i < stops.size(); ++i)
        EXPECT_TRUE(view->page()->isAncestorOf(stops[i])) << stops[i]->objectName().toStdString();
    // Starts at 4 because stop 3 is the first on the page and has no earlier page stop to compare
    // with.
    for (qsizetype i = 4; i < stops.size(); ++i) {
        const QRect before = onPage(*stops[i - 1]);
        const QRect now = onPage(*stops[i]);
        // QRect::bottom() is the last row inside, so a stop 20 high at y 0 has bottom 19, and one
        // starting at 20 counts as below. Otherwise the two must overlap in height and the later
        // one must start right of the earlier one.
        const bool below = now.top() > before.bottom();
        const bool sameLineAfter = now.top() <= before.bottom() && before.top() <= now.bottom() &&
                                   now.left() > before.right();
        EXPECT_TRUE(below || sameLineAfter) << stops[i - 1]->objectName().toStdString() << " then "
                                            << stops[i]->objectName().toStdString();
    }
}

TEST_P(MonitorFocusTest, EveryTabStopShowsItHasTheFocus)
{
    open();
    const QList<QWidget*> stops = tabRound();
    ASSERT_GE(stops.size(), 4);
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QWidget* stop = stops[i];
        stop->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(stop->hasFocus());
        // The same widget is grabbed with and without the focus; equal pictures mean that someone
        // using the keyboard couldn't tell where they are.
        const QImage focused = stop->grab().toImage();
        // Away to a stop outside this one: the next is inside the page column.
        (i == 0 ? stops[1] : stops[0])->setFocus(Qt::TabFocusReason);
        EXPECT_NE(stop->grab().toImage(), focused) << stop->metaObject()->className() << " "
                                                    << stop->objectName().toStdString();
    }
}

// GoogleTest takes only letters, digits and underscores in a test name, so "processor with
// remedies and processes" becomes "processorwithremediesandprocesses". The cast is needed because
// isalnum() is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Pages, MonitorFocusTest, ::testing::ValuesIn(sections), [](const auto& info) {
    std::string name;
    for (const char c : std::string_view(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
});

} // namespace
} // namespace orvane
