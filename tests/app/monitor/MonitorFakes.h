#pragma once

#include "app/desktop/HealthActions.h"
#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorPage.h"
#include "app/settings/AppSettings.h"
#include "support/RecordingDesktop.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace orvane::test {

// A feed whose values the test sets; publish() tells the pages as the model would.
class FixedFeed final : public MonitorFeed {
public:
    const Snapshot& snap() const override { return snapshot; }
    const std::vector<ModuleHealth>& health() const override { return verdicts; }
    const std::vector<ProcInfo>& apps() const override { return processes; }
    const Series& series() const override { return charts; }
    void publish() { emit changed(); }

    Snapshot snapshot;
    std::vector<ModuleHealth> verdicts;
    std::vector<ProcInfo> processes;
    Series charts;
};

// Everything a page is built on, on temporary settings.
struct PageBench {
    PageBench() : settings(AppSettings::inFolder(folder.path().toStdString())) {}

    PageContext context() { return {feed, *settings, actions, desktop}; }

    QTemporaryDir folder;
    std::unique_ptr<AppSettings> settings;
    FixedFeed feed;
    RecordingDesktop desktop;
    HealthActions actions{desktop, desktop};
};

} // namespace orvane::test
