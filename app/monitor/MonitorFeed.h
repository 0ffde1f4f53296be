#pragma once

#include "app/model/AppTraffic.h"
#include "app/model/Series.h"
#include "core/health/ModuleHealth.h"
#include "core/health/Snapshot.h"
#include "core/history/HistoryFile.h"
#include "core/history/HistoryStore.h"
#include "core/readings/ProcInfo.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

class TalvexModel;

// What the monitor's pages read of the model's published values: the live model in the
// program, a fixed record in tests. Pages hold no copy of what it returns, since every
// publish replaces it; a button keeps a module or a pid, never a pointer into a verdict.
class MonitorFeed : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const Snapshot& snap() const = 0;
    virtual const std::vector<ModuleHealth>& health() const = 0;
    virtual const std::vector<ProcInfo>& apps() const = 0;
    virtual const Series& series() const = 0;

    // The network page's values beyond the snapshot.
    virtual std::optional<double> latency() const = 0;
    virtual std::optional<QString> wifiSSID() const = 0;
    virtual std::optional<QString> externalIP() const = 0;
    // The kind of the primary interface in the interface language, "offline" without one.
    virtual QString connectionLabel() const = 0;
    virtual const std::vector<AppTraffic>& appTraffic() const = 0;
    // Whether traffic per application can be measured at all; asked afresh each time.
    virtual bool trafficAvailable() const = 0;
    // Starts a lookup of the public address; its answer comes with a later `changed`.
    virtual void fetchExternalIP() = 0;
    // The minute history. Its version rises whenever its recent points change; whoever erases
    // it raises the version, so every page showing it follows.
    virtual HistoryStore& history() const = 0;
    virtual int64_t historyVersion() const = 0;
    virtual void raiseHistoryVersion() = 0;
    // The time the history's ranges end at, by the model's clock.
    virtual std::chrono::system_clock::time_point now() const = 0;

    // The first verdict for the module; none when the module has none.
    const ModuleHealth* verdict(Module module) const;

signals:
    // Once per publish, after every value is in place.
    void changed();
};

// The feed of the live model.
class ModelFeed final : public MonitorFeed {
    Q_OBJECT

public:
    explicit ModelFeed(TalvexModel& model, QObject* parent = nullptr);

    const Snapshot& snap() const override;
    const std::vector<ModuleHealth>& health() const override;
    const std::vector<ProcInfo>& apps() const override;
    const Series& series() const override;
    std::optional<double> latency() const override;
    std::optional<QString> wifiSSID() const override;
    std::optional<QString> externalIP() const override;
    QString connectionLabel() const override;
    const std::vector<AppTraffic>& appTraffic() const override;
    bool trafficAvailable() const override;
    void fetchExternalIP() override;
    HistoryStore& history() const override;
    int64_t historyVersion() const override;
    void raiseHistoryVersion() override;
    std::chrono::system_clock::time_point now() const override;

private:
    TalvexModel& model_;
};

} // namespace orvane
