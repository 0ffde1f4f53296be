#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvane {

// The desktop's notification service.
class Notifier {
public:
    virtual ~Notifier() = default;

    // Asks whether notifications can be shown; the answer comes later, possibly on another
    // thread.
    virtual void requestPermission(std::function<void(bool granted)> completion) = 0;

    // Shows one notification at once. With `respectFocus` it stays silent in Do Not
    // Disturb; without it, it may break through.
    virtual void post(const QString& title, const QString& body, bool respectFocus) = 0;
};

// Posts one notification when permission was granted. It runs on whatever thread the
// permission answer arrives on, so it touches nothing but its arguments.
void deliverNotification(bool granted, const QString& title, const QString& body, bool respectFocus, Notifier& centre);

// Asks `centre` for permission and hands its answer, with copies of the texts, to
// deliverNotification: the red alert and the settings window's test notice both post this way.
void notifyWhenPermitted(Notifier& centre, const QString& title, const QString& body, bool respectFocus);

// The folders a desktop entry may be installed in: $XDG_DATA_HOME (default ~/.local/share)
// then each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share), each with "/applications".
QStringList applicationFolders(const QString& dataHome, const QString& home, const QString& dataDirs);

// Whether the program is installed under its application id: "<appId>.desktop" exists in one
// of the application folders of this session. Notification servers name the sender by it.
bool hasDesktopEntry(const QString& appId);

} // namespace orvane
