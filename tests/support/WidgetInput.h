#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QString>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvane::test {

// The child of `root` with the object name `name`; a missing one fails the test by name.
template <typename T = QWidget>
T& control(const QObject& root, const char* name)
{
    auto* found = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// A key press delivered straight to `target`, as the widget with the focus gets it.
inline void press(QObject& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&target, &event);
}

// Turns the mouse wheel over the middle of `target` by whole notches, away from the user for a
// positive count; tells whether the target took the turn (a turn it leaves goes to its parent).
inline bool wheel(QWidget& target, int notches)
{
    const QPointF middle = QRectF(target.rect()).center();
    QWheelEvent event(middle, target.mapToGlobal(middle), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

} // namespace orvane::test
