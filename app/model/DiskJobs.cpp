#include "app/model/DiskJobs.h"

#include "app/model/HelperPath.h"
#include "app/model/RunningHelper.h"
#include "app/model/SMARTStatus.h"
#include "core/disk/LocalFolders.h"
#include "core/linux/ThreadPriority.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <mutex>
#include <vector>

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

// The threads of the disk page's jobs: the folder scans in one pool, the SMART read in another
// of one thread, so that a scan never waits behind a helper that hangs on the bus. Both are
// waited for when the application object goes, before the program's static objects that the
// jobs use (the diagnostics among them) are torn down; a SMART helper still running is ended
// first, so that quitting never waits for one that hangs.
struct JobThreads {
    QThreadPool scans;
    QThreadPool smart;
};

JobThreads& jobThreads()
{
    static JobThreads* const threads = [] {
        auto* made = new JobThreads;
        // A stopped scan ends at its next folder, which on a slow disk may take a moment; the
        // next page's scan does not wait for it.
        made->scans.setMaxThreadCount(4);
        made->smart.setMaxThreadCount(1);
        qAddPostRoutine([] {
            killRunningChildren(installedHelper("orvane-diskutil"));
            jobThreads().smart.waitForDone();
            jobThreads().scans.waitForDone();
        });
        return made;
    }();
    return *threads;
}

// Runs `work` on one of `threads` and then `done` on `receiver`'s thread, unless the receiver
// is gone by then.
void runInBackground(QThreadPool& threads, QObject* receiver, std::function<void()> work, std::function<void()> done)
{
    auto* news = new JobDone;
    QObject::connect(news, &JobDone::done, receiver, std::move(done));
    threads.start([news, work = std::move(work)] {
        work();
        QMetaObject::invokeMethod(news, &JobDone::deliver, Qt::QueuedConnection);
    });
}

// The one SMART read of the program. There is one startup disk to ask about, so a page that
// asks while a read runs takes that read's result instead of starting a helper of its own:
// otherwise every visit to the page while the disk service keeps silent adds a helper.
class SharedSMARTRead {
public:
    using Reader = std::function<void(const std::optional<QString>& status)>;

    // `reader` gets the status on the read's thread; `read` runs only when no read runs.
    void join(const SMARTRead::Read& read, Reader reader)
    {
        const std::lock_guard lock(mutex_);
        readers_.push_back(std::move(reader));
        if (readers_.size() == 1)
            jobThreads().smart.start([this, read] { finish(read()); });
    }

private:
    void finish(const std::optional<QString>& status)
    {
        std::vector<Reader> readers;
        {
            const std::lock_guard lock(mutex_);
            readers.swap(readers_);
        }
        for (const auto& reader : readers)
            reader(status);
    }

    std::mutex mutex_;
    std::vector<Reader> readers_; // not empty while a read runs
};

SharedSMARTRead& sharedSMARTRead()
{
    static SharedSMARTRead* const shared = new SharedSMARTRead;
    return *shared;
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
        jobThreads().scans, this,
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
    if (waiting_)
        return;
    waiting_ = true;
    auto* news = new JobDone;
    auto status = std::make_shared<std::optional<QString>>();
    connect(news, &JobDone::done, this, [this, status] {
        waiting_ = false;
        if (*status)
            emit statusRead(**status);
    });
    sharedSMARTRead().join(read_, [news, status](const std::optional<QString>& read) {
        *status = read;
        QMetaObject::invokeMethod(news, &JobDone::deliver, Qt::QueuedConnection);
    });
}

} // namespace orvane

#include "DiskJobs.moc"
