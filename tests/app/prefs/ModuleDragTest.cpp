// Module rows dragged with the mouse through the platform's own drag loop, as a user drags
// them: after each drop the list shows every module in the saved order, and the next move acts
// on the row the user sees.
#include "app/prefs/ModuleList.h"
#include "app/prefs/ModulesPane.h"
#include "app/prefs/PrefsFixture.h"

#include "support/EventLoop.h"
#include "support/WidgetInput.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace orvane {
namespace {

using enum Module;
using Order = std::vector<Module>;

void sendMouse(QObject& receiver, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &event);
}

class ModuleDragTest : public test::PrefsTest {
protected:
    ModuleDragTest() : pane(*settings)
    {
        settings->setEnabled({cpu, memory, disk});
        local->writes.clear();
        pane.resize(480, 600);
        pane.show();
    }

    ModuleList& list() const { return pane.list(); }
    Order shownOrder() const
    {
        Order order;
        for (int row = 0; row < list().count(); ++row)
            order.push_back(list().moduleAt(row));
        return order;
    }
    // Points in the list's viewport, off the switches, so that letting go there toggles nothing.
    QPoint upperHalfOf(int row) const
    {
        const QRect rect = list().visualItemRect(list().item(row));
        return {rect.center().x(), rect.top() + 2};
    }
    QPoint belowTheLastRow() const { return {list().viewport()->width() / 2, list().viewport()->height() - 2}; }

    // Presses on the row's middle, moves past the drag distance and lets go at `target`. Once
    // the drag has begun the platform takes the rest of the gesture from the window, as the
    // window system delivers it; a drag that never ends is cancelled. Tells whether it began.
    bool drag(int row, QPoint target)
    {
        QWidget& viewport = *list().viewport();
        QWindow& window = *pane.windowHandle();
        const QPoint start = list().visualItemRect(list().item(row)).center();
        const QPoint targetInWindow = viewport.mapTo(&pane, target);
        const QPoint targetOnScreen = viewport.mapToGlobal(target);
        bool began = false;
        QTimer release;
        release.setSingleShot(true);
        QObject::connect(&release, &QTimer::timeout, [&] {
            began = true;
            sendMouse(window, QEvent::MouseMove, targetInWindow, targetOnScreen, Qt::NoButton, Qt::LeftButton);
            sendMouse(window, QEvent::MouseButtonRelease, targetInWindow, targetOnScreen, Qt::LeftButton, Qt::NoButton);
        });
        QTimer cancel;
        cancel.setSingleShot(true);
        QObject::connect(&cancel, &QTimer::timeout, [&] { test::press(window, Qt::Key_Escape); });
        release.start(0);
        cancel.start(5000);
        sendMouse(viewport, QEvent::MouseButtonPress, start, viewport.mapToGlobal(start), Qt::LeftButton, Qt::LeftButton);
        for (const QPoint step : {start + QPoint(0, 2), target})
            sendMouse(viewport, QEvent::MouseMove, step, viewport.mapToGlobal(step), Qt::NoButton, Qt::LeftButton);
        test::settle(); // the release the drag loop hands back
        return began;
    }

    ModulesPane pane;
};

TEST_F(ModuleDragTest, EachDropShowsEveryModuleInTheSavedOrderWithTheDraggedOneCurrent)
{
    const struct {
        int row;
        std::function<QPoint()> target;
        Order expected;
    } drops[] = {
        {2, [this] { return upperHalfOf(0); }, {disk, cpu, memory, battery, network, sensors}}, // Disk above Processor
        {1, [this] { return belowTheLastRow(); }, {disk, memory, battery, network, sensors, cpu}},
        {4, [this] { return upperHalfOf(1); }, {disk, sensors, memory, battery, network, cpu}},
    };
    int saved = 0;
    for (const auto& drop : drops) {
        const Module dragged = list().moduleAt(drop.row);
        ASSERT_TRUE(drag(drop.row, drop.target())) << "the drag never began";
        ++saved;
        EXPECT_EQ(settings->order(), drop.expected) << saved;
        EXPECT_EQ(shownOrder(), drop.expected) << saved;
        ASSERT_GE(list().currentRow(), 0);
        EXPECT_EQ(list().moduleAt(list().currentRow()), dragged) << saved;
        for (int row = 0; row < list().count(); ++row)
            EXPECT_EQ(list().item(row)->checkState() == Qt::Checked, settings->enabled().contains(list().moduleAt(row))) << row;
        EXPECT_EQ(saves(), std::size_t(saved));
        test::saveShot(pane, QStringLiteral("modules-after-drop-%1").arg(saved));
    }
    // The next move takes the module the user sees on the current row.
    test::press(list(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(settings->order(), (Order{disk, memory, sensors, battery, network, cpu}));
    EXPECT_EQ(shownOrder(), settings->order());
}

} // namespace
} // namespace orvane
