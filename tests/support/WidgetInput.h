#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QString>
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

} // namespace orvane::test
