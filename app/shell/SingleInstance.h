#pragma once

#include "core/store/StoreFile.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QLocalServer;

namespace orvane {

// One running program per session. The first launch owns the session-bus name (or, without
// a session bus, a Unix socket in a private folder of the runtime directory); a later launch
// asks it to reopen and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orvane.Orvane")

public:
    static constexpr const char* busName = "org.orvane.Orvane";
    static constexpr const char* objectPath = "/org/orvane/Orvane";

    enum class Role { first, second };

    // `runtimeFolder` is $XDG_RUNTIME_DIR, taken as runtimeFolderFor takes it for `writingAs`
    // (root keeps out of another user's); without one and without a bus every launch is first.
    SingleInstance(QDBusConnection bus, const QString& runtimeFolder, const StoreWriter& writingAs = StoreWriter::running(),
                   QObject* parent = nullptr);

    // Claims the session; as second, the first has already been asked to reopen.
    Role claim();

    // The socket of the fallback, in a folder only this user may enter.
    static QString socketPath(const QString& runtimeFolder);

public slots:
    Q_SCRIPTABLE void Reopen();

signals:
    // Another launch asked this one to show itself.
    void reopenRequested();

private:
    Role claimOnBus();
    Role claimSocket();
    void acceptConnection();

    QDBusConnection bus_;
    QString runtimeFolder_;
    QLocalServer* server_ = nullptr;
};

} // namespace orvane
