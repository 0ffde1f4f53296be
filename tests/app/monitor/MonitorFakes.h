#pragma once

#include "app/desktop/HealthActions.h"
#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorPage.h"
#include "app/settings/AppSettings.h"
#include "support/FakeClock.h"

#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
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

    Snapshot snapshot;
    std::vector<ModuleHealth> verdicts;
    std::vector<ProcInfo> processes;
    Series charts;
    FakeClock clock;
    int64_t version = 0;

private:
    std::filesystem::path historyFolder_;
    mutable std::optional<HistoryStore> store_;
};

// Records what the buttons asked the desktop for.
class RecordingDesktop final : public DesktopActions, public AppWindows {
public:
    void openActivityMonitor() override { calls << QStringLiteral("systemMonitor"); }
    void openURL(const QString& address) override { calls << QStringLiteral("url ") + address; }
    bool activate(int32_t pid) override
    {
        calls << QStringLiteral("activate %1").arg(pid);
        return pid == appPid;
    }
    bool closeAll(int32_t pid) override
    {
        calls << QStringLiteral("close %1").arg(pid);
        return true;
    }

    QStringList calls;
    int32_t appPid = 4242; // the one process with an application window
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
