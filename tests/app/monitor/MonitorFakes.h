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
    std::optional<double> latency() const override { return latencyMs; }
    std::optional<QString> wifiSSID() const override { return ssid; }
    std::optional<QString> externalIP() const override { return publicAddress; }
    QString connectionLabel() const override { return label; }
    const std::vector<AppTraffic>& appTraffic() const override { return traffic; }
    bool trafficAvailable() const override { return trafficHelper; }
    const std::map<std::string, MonthTraffic>& monthly() const override { return months; }
    void fetchExternalIP() override { ++lookups; }
    void publish() { emit changed(); }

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
    std::map<std::string, MonthTraffic> months;
    int lookups = 0;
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
