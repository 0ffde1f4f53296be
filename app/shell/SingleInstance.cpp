#include "app/shell/SingleInstance.h"

#include "app/model/BusDaemonCall.h"
#include "core/diagnostics/Diagnostics.h"
#include "core/linux/FileOwner.h"
#include "core/store/RuntimeFolder.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// A bus that answered the session-bus gate answers this well within the time; one that stalls
// since holds the launch no longer than this, before any window.
constexpr int answerWaitMs = 2000;
// RequestName's flag and answer, as the message bus numbers them.
constexpr uint doNotQueue = 4;
constexpr uint primaryOwner = 1;
const QByteArray reopenLine = "reopen\n";

// The folder holds the socket only when it is a real directory of this user that no one
// else may enter; otherwise someone else could have put a socket of theirs there.
bool ensurePrivateFolder(const QString& path)
{
    const QByteArray native = path.toLocal8Bit();
    ::mkdir(native.constData(), 0700);
    struct stat info {};
    return ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && sys::privateTo(info, ::geteuid());
}

// Without a session bus, the folder's socket is the only way a later launch finds this one.
void warnUnreachable(const QString& folder)
{
    const std::string path = folder.toStdString();
    diag::warnOnce(diag::Area::desktop, "single-instance folder " + path,
                   path + " is no folder of this user's alone and there is no session bus: a second launch will not"
                          " reach this one and runs as another copy");
}

QString usableRuntimeFolder(const QString& variable, const StoreWriter& writingAs)
{
    const QByteArray native = variable.toLocal8Bit();
    const auto folder = runtimeFolderFor(native.constData(), writingAs);
    return folder ? QString::fromLocal8Bit(folder->c_str()) : QString();
}

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, const QString& runtimeFolder, const StoreWriter& writingAs, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), runtimeFolder_(usableRuntimeFolder(runtimeFolder, writingAs))
{
}

QString SingleInstance::socketPath(const QString& runtimeFolder)
{
    return runtimeFolder + QStringLiteral("/orvane/instance");
}

SingleInstance::Role SingleInstance::claim()
{
    if (bus_.isConnected() && bus_.interface())
        return claimOnBus();
    if (!runtimeFolder_.isEmpty())
        return claimSocket();
    return Role::first;
}

void SingleInstance::Reopen()
{
    emit reopenRequested();
}

SingleInstance::Role SingleInstance::claimOnBus()
{
    // The object is in place before the name, so a launch that sees the name can call it.
    bus_.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportScriptableSlots);
    auto request = busDaemonCall(QStringLiteral("RequestName"));
    request << QString::fromLatin1(busName) << doNotQueue;
    // Not registerService: its call waits the library's 25 s.
    const QDBusReply<uint> reply = bus_.call(request, QDBus::Block, answerWaitMs);
    // Unanswered, the object stays: a bus that grants the name late sends later launches here.
    if (!reply.isValid() || reply.value() == primaryOwner)
        return Role::first;
    bus_.unregisterObject(QString::fromLatin1(objectPath));
    auto call = QDBusMessage::createMethodCall(QString::fromLatin1(busName), QString::fromLatin1(objectPath),
                                               QString::fromLatin1(busName), QStringLiteral("Reopen"));
    bus_.call(call, QDBus::Block, answerWaitMs);
    return Role::second;
}

SingleInstance::Role SingleInstance::claimSocket()
{
    const QString folder = runtimeFolder_ + QStringLiteral("/orvane");
    if (!ensurePrivateFolder(folder)) {
        warnUnreachable(folder);
        return Role::first;
    }
    const QString path = socketPath(runtimeFolder_);

    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(answerWaitMs)) {
        probe.write(reopenLine);
        probe.waitForBytesWritten(answerWaitMs);
        probe.disconnectFromServer();
        return Role::second;
    }

    // Nobody answers: what is left there belongs to a launch that has ended.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    server_->listen(path);
    return Role::first;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readLines = [this, socket] {
            while (socket->canReadLine())
                if (socket->readLine(64) == reopenLine)
                    emit reopenRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, readLines);
        readLines();
    }
}

} // namespace orvane
