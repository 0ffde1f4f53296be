/*
 * Sends a D-Bus call that shows a folder and leaves the answer to a watcher, which calls the
 * fallback on an error. The fallback runs at most once: before the function returns when the bus
 * is not connected, otherwise later from the event loop.
 */
#include "app/desktop/FolderReveal.h"

#include "app/text/OutsideText.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace orvane {

namespace {

// A file manager started by the bus for this call may take a while to come up.
constexpr int answerMs = 10000;

} // namespace

void revealFolder(const QDBusConnection& bus, const std::string& path, std::function<void(const QString& url)> fallback)
{
    const QString url = fileUrlOf(path);
    if (!bus.isConnected()) {
        fallback(url);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
    call << QStringList{url} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerMs));
    // The function has returned by then, so the lambda owns the URL and the fallback. The watcher
    // is freed with deleteLater because it is still emitting the signal.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, url, fallback = std::move(fallback)] {
                         if (watcher->isError())
                             fallback(url);
                         watcher->deleteLater();
                     });
}

} // namespace orvane
