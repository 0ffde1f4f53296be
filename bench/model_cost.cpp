// The running model's own cost with nothing shown: processor time per tick, its share of one
// core and the peak resident memory, over a run of the given seconds (60 by default, after a
// warm-up of a minute) at a 1 s interval on this machine, with a full week of history in its store as
// after a week of running. The latency probe is off, so nothing leaves the machine.
#include "app/model/TalvexModel.h"
#include "app/settings/AppSettings.h"
#include "bench/FullWeek.h"
#include "bench/Probes.h"
#include "core/store/AtomicFile.h"
#include "core/history/HistoryFileFormat.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double processSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

    QTemporaryDir settingsDir, historyDir;
    auto settings = orvane::AppSettings::inFolder(settingsDir.path().toStdString());
    settings->setInterval(1);
    settings->setPing(false);
    settings->setWifiName(false);

    orvane::ModelOptions options;
    options.historyFolder = historyDir.path().toStdString();
    orvane::writeFileAtomically(options.historyFolder / "history.json", *orvane::encodeHistory(orvane::bench::fullWeek()));
    options.root = orvane::sys::SysRoot{};
    options.watchBuses = false;
    orvane::TalvexModel model(*settings, options);

    // Start-up (the first tick names every process, the first history save after a minute sets
    // up the writer's buffers) and the save at quit are paid once; what the machine pays for
    // hours is the steady state after the warm-up.
    constexpr int warmUpSeconds = 65;
    struct Mark {
        double cpu;
        std::chrono::steady_clock::time_point wall;
        long long ticks;
    };
    auto mark = [&model] { return Mark{processSeconds(), std::chrono::steady_clock::now(), model.tickCount()}; };

    const Mark started = mark();
    Mark warm{};
    Mark finished{};
    model.start();
    QTimer::singleShot(warmUpSeconds * 1000, &app, [&] { warm = mark(); });
    QTimer::singleShot((warmUpSeconds + seconds) * 1000, &app, [&] {
        finished = mark();
        QCoreApplication::quit();
    });
    app.exec();
    model.shutdown();
    const Mark ended = mark();

    auto report = [](const char* what, const Mark& from, const Mark& to) {
        const double cpu = to.cpu - from.cpu;
        const double wall = std::chrono::duration<double>(to.wall - from.wall).count();
        const long long ticks = to.ticks - from.ticks;
        std::printf("%s: %lld ticks over %.1f s, cpu time per tick %.3f ms, share of one core %.3f %%\n", what, ticks, wall,
                    ticks > 0 ? cpu * 1000 / static_cast<double>(ticks) : 0.0, cpu / wall * 100);
    };
    report("steady state (after a 65 s warm-up)", warm, finished);
    report("whole run (start-up and quit included)", started, ended);
    std::printf("processes seen        %d\n", orvane::bench::processCount());
    std::printf("peak resident memory  %.1f MiB\n", static_cast<double>(orvane::bench::statusKiB("VmHWM:")) / 1024);
    return 0;
}
