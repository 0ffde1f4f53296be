#include "app/model/DiskJobs.h"

#include "app/model/HelperPath.h"
#include "app/model/RunningHelper.h"
#include "app/model/SMARTStatus.h"
#include "core/disk/LocalFolders.h"
#include "core/linux/ThreadPriority.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace orvane {

namespace {

// Carries a finished job's news from its worker thread to the main thread. It lives until that
// news is delivered, so the worker never holds a pointer to something gone; a receiver that is
// gone by then is simply no longer connected.
class JobDone final : public QObject {
    Q_OBJECT

public:
    void deliver()
    {
        emit done();
        deleteLater();
    }

signals:
    void done();
};

// The threads of the disk page's jobs. They are waited for when the application object goes,
// before the program's static objects that the jobs use (the diagnostics among them) are torn
// down; a SMART helper still running is ended first, so that quitting never waits for one
// that hangs.
QThreadPool& jobThreads()
{
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        // Never fewer than a hung SMART read and a scan beside it need, whatever the core count.
        threads->setMaxThreadCount(4);
        qAddPostRoutine([] {
            killRunningChildren(installedHelper("orvane-diskutil"));
            jobThreads().waitForDone();
        });
        return threads;
    }();
    return *pool;
}

// Runs `work` on a job thread and then `done` on `receiver`'s thread, unless the receiver is
// gone by then.
void runInBackground(QObject* receiver, std::function<void()> work, std::function<void()> done)
{
    auto* news = new JobDone;
    QObject::connect(news, &JobDone::done, receiver, std::move(done));
    jobThreads().start([news, work = std::move(work)] {
        work();
        QMetaObject::invokeMethod(news, &JobDone::deliver, Qt::QueuedConnection);
    });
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

#include "DiskJobs.moc"
