// The disk page visited again and again while the disk service keeps silent: how many SMART
// helpers run at once, how soon a folder scan asked after the visits starts, and how long
// quitting then takes. Runs the monitor window on the live model, offscreen, and the real SMART
// helper beside this program against a private bus whose stand-in disk service takes every
// call and answers none; the helper sees a small tree with one disk. The scan walks a home
// folder of a few files, so its time to finish bounds its time to start.
// Usage: disk_visits [visits]
#include "app/model/HelperPath.h"
#include "app/model/RunningHelper.h"
#include "app/monitor/MonitorNav.h"
#include "app/monitor/MonitorWindow.h"
#include "app/monitor/pages/DiskDetail.h"
#include "bench/LiveMonitor.h"
#include "core/linux/ReadFile.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes every call to the disk service and answers none.
class SilentService final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        calls.push_back(message);
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    std::vector<QDBusMessage> calls;
};

// The helper's children of this process running now.
int helpersRunning(const std::filesystem::path& helper)
{
    int running = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        const auto stat = orvane::sys::readFile("/proc/" + name + "/stat");
        if (!stat || orvane::parentPidFromStat(*stat) != ::getpid())
            continue;
        const auto cmdline = orvane::sys::readFile("/proc/" + name + "/cmdline");
        running += cmdline && orvane::commandLineRuns(*cmdline, helper.string());
    }
    return running;
}

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// A root with one disk under "/", as the helper reads it.
void makeDiskTree(const QString& root)
{
    const QString disk = "/sys/devices/pci0000:00/0000:00:04.0/virtio1/block/vda";
    write(root + disk + "/dev", "254:0\n");
    QDir().mkpath(root + "/sys/class/block");
    QFile::link("../../.." + disk, root + "/sys/class/block/vda");
    write(root + "/proc/self/mountinfo", "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n");
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvane;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int visits = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QTemporaryDir home, diskTree;
    for (const char* file : {"/.cache/a/file", "/.config/b/file", "/.local/share/c/file"})
        write(home.path() + file, "some bytes\n");
    qputenv("HOME", home.path().toUtf8());
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qunsetenv(name);
    makeDiskTree(diskTree.path());

    auto app = std::make_unique<QApplication>(argc, argv);
    const auto helper = installedHelper("orvane-diskutil");
    if (!std::filesystem::exists(helper)) {
        std::fprintf(stderr, "no SMART helper at %s\n", helper.c_str());
        return 1;
    }
    QProcess daemon;
    daemon.start(QStandardPaths::findExecutable("dbus-daemon"), {"--session", "--nofork", "--print-address"});
    if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return 1;
    }
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    SilentService service;
    {
        auto server = QDBusConnection::connectToBus(address, "disk-service");
        if (!server.registerVirtualObject("/org/freedesktop/UDisks2", &service)
            || !server.registerService("org.freedesktop.UDisks2")) {
            std::fprintf(stderr, "the stand-in disk service could not be served\n");
            return 1;
        }
    }
    // The helper reads this, and the root below; the model is made for this machine first.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());

    auto monitor = std::make_unique<bench::LiveMonitor>();
    qputenv("ORVANE_SYSROOT", diskTree.path().toUtf8());
    auto& controller = monitor->controller();
    controller.show(std::nullopt);

    int mostAtOnce = 0;
    const auto runEventsFor = [&](int ms) {
        for (const auto until = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < until;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mostAtOnce = std::max(mostAtOnce, helpersRunning(helper));
        }
    };
    // A user's pace: the disk page, then another, every fifth of a second.
    const auto disk = MonSection::of(Module::disk);
    const auto cpu = MonSection::of(Module::cpu);
    for (int visit = 0; visit < visits; ++visit) {
        if (visit > 0) {
            controller.nav().setSel(cpu);
            runEventsFor(100);
        }
        controller.nav().setSel(disk);
        runEventsFor(100);
    }
    auto* page = controller.window()->findChild<DiskDetail*>();
    if (!page) {
        std::fprintf(stderr, "the disk page is not shown\n");
        return 1;
    }
    const auto asked = Clock::now();
    page->startScan();
    while (page->scanning() && millisecondsSince(asked) < 60'000)
        runEventsFor(1);
    const double scanTime = millisecondsSince(asked);
    std::printf("%d visits: at most %d SMART helpers at once, %zu calls reached the disk service\n", visits,
                mostAtOnce, service.calls.size());
    std::printf("folder scan asked after the visits: done in %.0f ms%s\n", scanTime, page->scanning() ? " (not done)" : "");

    const auto quitting = Clock::now();
    monitor->model().shutdown();
    monitor.reset();
    app.reset();
    std::printf("quitting after that: %.0f ms\n", millisecondsSince(quitting));
    daemon.kill();
    daemon.waitForFinished(5000);
    return 0;
}
