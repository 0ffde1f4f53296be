#pragma once

#include "app/desktop/HealthActions.h"
#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorPage.h"
#include "app/settings/AppSettings.h"
#include "core/history/HistoryFileFormat.h"
#include "support/FakeClock.h"
#include "support/RecordingDesktop.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace orvane::test {

// A feed whose values the test sets; publish() tells the pages as the model would. Its
// history lives in a folder of its own, empty until a test loads a history file into it; its
// clock is the history's and the time the ranges end at.
class FixedFeed final : public MonitorFeed {
public:
    explicit FixedFeed(std::filesystem::path historyFolder) : historyFolder_(std::move(historyFolder))
    {
        store_.emplace(historyFolder_, clock);
    }

    const Snapshot& snap() const override { return snapshot; }
    const std::vector<ModuleHealth>& health() const override { return verdicts; }
    const std::vector<ProcInfo>& apps() const override { return processes; }
    const Series& series() const override { return charts; }
    std::optional<double> latency() const override { return latencyMs; }
    std::optional<QString> wifiSSID() const override { return ssid; }
    std::optional<QString> externalIP() const override { return publicAddress; }
    QString connectionLabel() const override { return label; }
    const std::vector<AppTraffic>& appTraffic() const override { return traffic; }
    bool trafficAvailable() const override { return trafficHelper; }
    void fetchExternalIP() override { ++lookups; }
    HistoryStore& history() const override { return *store_; }
    int64_t historyVersion() const override { return version; }
    void raiseHistoryVersion() override { ++version; }
    std::chrono::system_clock::time_point now() const override { return clock.wall(); }
    void publish() { emit changed(); }

    // Starts the history again from this file, as a program starting with it would.
    void loadHistory(const std::filesystem::path& file)
    {
        store_.reset();
        std::filesystem::create_directories(historyFolder_);
        std::filesystem::copy_file(file, historyFolder_ / "history.json",
                                   std::filesystem::copy_options::overwrite_existing);
        store_.emplace(historyFolder_, clock);
        ++version;
    }

    // Starts the history again with these monthly totals and no points.
    void setMonths(std::map<std::string, MonthTraffic> months)
    {
        const auto text = encodeHistory(HistoryFile{.points = {}, .monthly = std::move(months)});
        ASSERT_TRUE(text);
        const auto file = historyFolder_ / "months.json";
        std::filesystem::create_directories(historyFolder_);
        std::ofstream(file, std::ios::binary) << *text;
        loadHistory(file);
    }

    Snapshot snapshot;
    std::vector<ModuleHealth> verdicts;
    std::vector<ProcInfo> processes;
    Series charts;
    std::optional<double> latencyMs;
    std::optional<QString> ssid;
    std::optional<QString> publicAddress;
    QString label;
    std::vector<AppTraffic> traffic;
    bool trafficHelper = true;
    int lookups = 0;
    FakeClock clock;
    int64_t version = 0;

private:
    std::filesystem::path historyFolder_;
    mutable std::optional<HistoryStore> store_;
};

// Everything a page is built on, on temporary settings.
struct PageBench {
    PageBench()
        : settings(AppSettings::inFolder(folder.path().toStdString())),
          feed(std::filesystem::path(folder.path().toStdString()) / "history")
    {
    }

    PageContext context() { return {feed, *settings, actions, desktop}; }

    QTemporaryDir folder;
    std::unique_ptr<AppSettings> settings;
    FixedFeed feed;
    RecordingDesktop desktop;
    HealthActions actions{desktop, desktop};
};

} // namespace orvane::test
