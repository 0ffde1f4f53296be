// The running model's own cost with nothing shown: processor time per tick, its share of one
// core and the peak resident memory, over a run of the given seconds (60 by default) at a 1 s
// interval on this machine. The latency probe is off, so nothing leaves the machine.
#include "app/model/TalvexModel.h"
#include "app/settings/AppSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double processSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int processCount()
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const auto name = entry.path().filename().string();
        count += !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    }
    return count;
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
    options.root = orvane::sys::SysRoot{};
    options.watchBuses = false;
    orvane::TalvexModel model(*settings, options);

    const double cpuBefore = processSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    model.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    model.shutdown();
    const double cpu = processSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const auto ticks = model.tickCount();

    std::printf("ticks                 %lld over %.1f s\n", static_cast<long long>(ticks), wall);
    std::printf("processes seen        %d\n", processCount());
    std::printf("cpu time per tick     %.3f ms\n", ticks > 0 ? cpu * 1000 / static_cast<double>(ticks) : 0.0);
    std::printf("share of one core     %.3f %%\n", cpu / wall * 100);
    std::printf("peak resident memory  %.1f MiB\n", static_cast<double>(peakResidentKiB()) / 1024);
    return 0;
}
