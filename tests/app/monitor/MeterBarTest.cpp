#include "app/monitor/blocks/MeterBar.h"

#include "support/Looks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// What the screen shows of a widget: its window's backing store, as the platform has it. A
// grab of the widget itself would paint it afresh and show a new value that never reached the
// screen.
QImage onScreen(const QWidget& widget)
{
    QCoreApplication::processEvents();
    const QImage window = QGuiApplication::primaryScreen()->grabWindow(widget.window()->winId()).toImage();
    return window.copy(QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()));
}

// Whether the window comes on screen (the platform says so after an event or two).
bool exposed(const QWidget& window)
{
    for (int tries = 0; tries < 100 && !window.windowHandle()->isExposed(); ++tries)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return window.windowHandle()->isExposed();
}

// The columns of the middle row where `bar` differs from `empty`: the width of its fill.
int filledWidth(const QImage& bar, const QImage& empty)
{
    const int y = bar.height() / 2;
    int filled = 0;
    for (int x = 0; x < bar.width(); ++x)
        filled += bar.pixel(x, y) != empty.pixel(x, y);
    return filled;
}

// Each new fraction reaches the screen, small changes near the empty end too: the bar paints
// itself, so the progress bar's own measure of what changed enough to repaint never learns
// what was last painted.
TEST(MeterBarTest, EveryNewFractionIsDrawn)
{
    const test::DesktopLook look;
    struct Case {
        const char* what;
        double before;
        double after;
    };
    const Case cases[] = {
        {"a battery running down to its last percent", 0.09, 0.01},
        {"an empty battery charging", 0.0, 0.01},
        {"a volume replaced by a nearly empty one", 0.8, 0.008},
        {"a small rise", 0.01, 0.03},
        {"down to empty", 0.5, 0.0},
        {"up to full", 0.97, 1.0},
        {"a large change", 0.2, 0.9},
        {"unchanged", 0.4, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* changed = new MeterBar(&host);
        auto* fresh = new MeterBar(&host);
        auto* empty = new MeterBar(&host);
        for (MeterBar* bar : {changed, fresh, empty}) {
            bar->setFixedWidth(240);
            layout->addWidget(bar);
        }
        changed->setFraction(c.before);
        fresh->setFraction(c.after);
        empty->setFraction(0);
        host.show();
        ASSERT_TRUE(exposed(host));

        changed->setFraction(c.after);
        const QImage shown = onScreen(*changed);
        const QImage expected = onScreen(*fresh);
        const QImage none = onScreen(*empty);
        const std::string after = QString::number(c.after).toStdString();
        EXPECT_EQ(filledWidth(shown, none), filledWidth(expected, none))
            << "filled pixels on screen, of the bar set to " << after << " and of a new bar at " << after;
        EXPECT_TRUE(shown == expected) << "the bar on screen differs from a new bar at " << after;
    }
}

} // namespace
} // namespace orvane
