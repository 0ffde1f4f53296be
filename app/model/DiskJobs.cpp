#include "app/model/DiskJobs.h"

#include "app/model/SMARTStatus.h"
#include "core/disk/LocalFolders.h"
#include "core/linux/ThreadPriority.h"

#include <QThread>

namespace orvane {

namespace {

// Runs `work` on a new thread and then `done` on `receiver`'s thread, unless the receiver is
// gone by then. The thread is not waited for: it deletes itself once it has ended.
void runInBackground(QObject* receiver, std::function<void()> work, std::function<void()> done)
{
    QThread* thread = QThread::create(std::move(work));
    QObject::connect(thread, &QThread::finished, receiver, std::move(done));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

std::optional<std::vector<BigFolder>> findInAppData(const std::atomic<bool>& stop)
{
    LocalFolders folders(stop);
    return findBigFolders(appDataFolders(), folders, bigFolderFloor);
}

} // namespace

struct BigFolderScan::Run {
    std::atomic<bool> stop{false};
    std::optional<std::vector<BigFolder>> folders;
};

BigFolderScan::BigFolderScan(QObject* parent) : BigFolderScan(findInAppData, parent) {}

BigFolderScan::BigFolderScan(Find find, QObject* parent) : QObject(parent), find_(std::move(find)) {}

BigFolderScan::~BigFolderScan() { stop(); }

bool BigFolderScan::start()
{
    if (running_)
        return false;
    auto run = std::make_shared<Run>();
    running_ = run;
    runInBackground(
        this,
        [run, find = find_] {
            // A walk of a whole disk's worth of small files should not slow what the user is doing.
            sys::lowerThisThreadPriority();
            run->folders = find(run->stop);
        },
        [this, run] {
            if (run != running_)
                return; // stopped; a newer scan may be running
            running_.reset();
            if (run->folders)
                emit finished(*run->folders);
        });
    return true;
}

void BigFolderScan::stop()
{
    if (running_)
        running_->stop = true;
    running_.reset();
}

SMARTRead::SMARTRead(QObject* parent) : SMARTRead([] { return readSMARTStatus(); }, parent) {}

SMARTRead::SMARTRead(Read read, QObject* parent) : QObject(parent), read_(std::move(read)) {}

void SMARTRead::start()
{
    auto status = std::make_shared<std::optional<QString>>();
    auto token = std::make_shared<int>();
    latest_ = token;
    runInBackground(
        this, [status, read = read_] { *status = read(); },
        [this, status, token] {
            if (token == latest_ && *status)
                emit statusRead(**status);
        });
}

} // namespace orvane
