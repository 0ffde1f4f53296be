#pragma once

#include "core/disk/BigFolders.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

// The big-folder scan of the disk page: runs the finder on a thread of its own at lowered
// priority and hands the result back on this object's thread. Destroying the object, or
// stop(), ends the walk soon and drops its result, so a page that goes away leaves nothing
// running and receives nothing.
class BigFolderScan final : public QObject {
    Q_OBJECT
public:
    using Find = std::function<std::optional<std::vector<BigFolder>>(const std::atomic<bool>& stop)>;

    // Scans the user's app data folders for folders of bigFolderFloor bytes or more.
    explicit BigFolderScan(QObject* parent = nullptr);
    explicit BigFolderScan(Find find, QObject* parent = nullptr);
    ~BigFolderScan() override;

    // Starts a scan; false, doing nothing, while one runs.
    bool start();
    void stop();
    bool isRunning() const { return running_ != nullptr; }

signals:
    // The folders found, largest first; emitted once per scan that was not stopped.
    void finished(const std::vector<orvane::BigFolder>& folders);

private:
    struct Run;
    Find find_;
    std::shared_ptr<Run> running_;
};

// The SMART status read of the disk page: runs the helper on a thread of its own (it waits on
// a process that may take seconds) and hands the status back on this object's thread. One read
// runs at a time in the whole program: a start while any read runs waits for that read and
// takes its result. A read still running when the object goes ends at its time limit; this
// object's share of the result is dropped.
class SMARTRead final : public QObject {
    Q_OBJECT
public:
    using Read = std::function<std::optional<QString>()>;

    // Reads through the helper installed with this program.
    explicit SMARTRead(QObject* parent = nullptr);
    explicit SMARTRead(Read read, QObject* parent = nullptr);

    // Asks for the status; nothing more while this object waits for an answer.
    void start();

signals:
    // Emitted only when the helper told a status; none leaves the row hidden.
    void statusRead(const QString& status);

private:
    Read read_;
    bool waiting_ = false;
};

} // namespace orvane
