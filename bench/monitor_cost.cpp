// The monitor window's time to appear and to change pages, on the live model of this machine:
// the first show (the window made, laid out and painted, with the extra tick queued), then
// every page in turn, many rounds, with the median and the slowest switch, and the peak resident
// memory after each page of the first round. Offscreen unless QT_QPA_PLATFORM says otherwise.
// The latency probe is off, so nothing leaves the machine.
// Usage: monitor_cost [rounds]
#include "app/monitor/MonitorNav.h"
#include "app/monitor/MonitorWindow.h"
#include "app/monitor/PageTable.h"
#include "bench/LiveMonitor.h"
#include "bench/Probes.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs until the window has laid out and painted what the last change asked for.
void settle(QWidget& window)
{
    QCoreApplication::processEvents();
    window.repaint();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvane;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    orvane::bench::LiveMonitor monitor;
    auto& controller = monitor.controller();

    // A publish or two first, so the pages show real readings.
    for (auto until = Clock::now() + std::chrono::milliseconds(2500); Clock::now() < until;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    const auto start = Clock::now();
    controller.show(std::nullopt);
    settle(*controller.window());
    const double firstShow = millisecondsSince(start);
    std::printf("first show %.1f ms, peak RSS %.1f MiB\n", firstShow, orvane::bench::statusKiB("VmHWM:") / 1024.0);

    std::vector<MonSection> sections;
    for (const PageRow& page : pageTable())
        sections.push_back(page.section);
    std::vector<double> switches;
    for (int round = 0; round < rounds; ++round)
        for (const MonSection& section : sections) {
            const auto at = Clock::now();
            controller.nav().setSel(section);
            settle(*controller.window());
            switches.push_back(millisecondsSince(at));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the page left behind goes, as the event loop would
            if (round == 0)
                std::printf("  after %-8s RSS %.1f MiB\n", section.isHistory() ? "history" : rawValue(section.module).data(),
                            orvane::bench::statusKiB("VmRSS:") / 1024.0);
        }
    std::sort(switches.begin(), switches.end());
    std::printf("page switch over %zu: median %.2f ms, slowest %.2f ms; RSS %.1f MiB, peak %.1f MiB\n", switches.size(),
                switches[switches.size() / 2], switches.back(), orvane::bench::statusKiB("VmRSS:") / 1024.0,
                orvane::bench::statusKiB("VmHWM:") / 1024.0);
    monitor.model().shutdown();
    return 0;
}
