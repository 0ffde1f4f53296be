#pragma once

#include "app/model/Alerts.h"
#include "app/model/AppTraffic.h"
#include "app/model/Notifier.h"
#include "app/model/PublicAddress.h"
#include "app/model/SamplingJob.h"
#include "app/model/SamplingWorker.h"
#include "app/model/Series.h"
#include "app/model/SuspendDetector.h"
#include "app/model/TickPlan.h"
#include "app/model/WifiName.h"
#include "core/health/HealthEngine.h"
#include "core/health/ModuleHealth.h"
#include "core/health/Snapshot.h"
#include "core/history/HistoryStore.h"
#include "core/linux/Clock.h"
#include "core/linux/Nl80211.h"
#include "core/linux/ProcessRunner.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/LatencyProbe.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class AppSettings;
class SleepWatch;

// What the model is built on. The defaults are the running program's; tests replace them.
struct ModelOptions {
    std::filesystem::path historyFolder = defaultHistoryFolder();
    const sys::Clock* clock = &sys::SystemClock::instance();
    sys::SysRoot root = sys::SysRoot::fromEnvironment();
    LatencyTarget latencyTarget;
    QUrl publicAddressUrl = PublicAddress::defaultServiceUrl();
    std::filesystem::path trafficTool = AppTrafficSampler::installedTool();
    Notifier* notifier = nullptr;        // the desktop's notification service when none
    sys::ProcessRunner* trafficRunner = nullptr; // a started child with a time limit when none
    sys::Nl80211* nl80211 = nullptr;     // the kernel's wireless interface when none
    std::function<bool()> hasAppIdentity; // the installed desktop entry when none
    bool watchBuses = true;              // sleep and wake signals of the system and session buses
};

// The application's single live model: ticks, measures on the sampling thread, publishes the
// results and tells the views once per publish through `changed`. Used on the main thread.
class TalvexModel : public QObject {
    Q_OBJECT

public:
    TalvexModel(AppSettings& settings, ModelOptions options = {}, QObject* parent = nullptr);
    ~TalvexModel() override;

    // The program's model, on the shared settings, created on first use on the main thread.
    // It lives as long as the process; call shutdown() before the event loop ends.
    static TalvexModel& shared();

    void start();
    void startTimer();
    void tick();
    void stop();
    void sleep();
    void wake();
    // Quitting: stops the timer, drops the queued job, ends a running traffic helper, waits
    // for the sampling thread, saves the history and waits until it is written.
    void shutdown();

    // Published values.
    const Snapshot& snap() const { return snap_; }
    const std::vector<ModuleHealth>& health() const { return health_; }
    const std::vector<ProcInfo>& apps() const { return apps_; }
    const Series& series() const { return series_; }
    std::optional<double> latency() const { return latency_; }
    const std::optional<QString>& wifiSSID() const { return wifiSSID_; }
    const std::vector<AppTraffic>& appTraffic() const { return appTraffic_; }
    std::optional<QString> externalIP() const { return publicAddress_.externalIP(); }
    // Whether the traffic helper can run here; asked afresh each time.
    bool trafficAvailable() const;
    int64_t historyVersion() const { return historyVersion_; }
    // The history page raises it after erasing the history.
    void raiseHistoryVersion();

    bool detailed() const { return detailed_; }
    void setDetailed(bool value) { detailed_ = value; }
    bool trafficWanted() const { return trafficWanted_; }
    void setTrafficWanted(bool value) { trafficWanted_ = value; }
    // Called at the end of every publish.
    void setOnUpdate(std::function<void()> callback) { onUpdate_ = std::move(callback); }

    HistoryStore& history() { return history_; }
    const sys::Clock& clock() const { return clock_; }
    int64_t tickCount() const { return n_; }
    bool timerRunning() const { return timer_.isActive(); }
    int timerIntervalMs() const { return timer_.interval(); }

    void checkAlerts();
    // The notification service and the app-identity test the alerts use, for a test
    // notification that takes the same way.
    Notifier& notifier() const { return notifier_; }
    bool hasAppIdentity() const { return hasAppIdentity_(); }
    void measurePing();
    void requestWiFiName();
    void fetchExternalIP();
    QString connectionLabel() const;

signals:
    // Once per publish, after every published value is in place, and when a value that does
    // not come from a publish (latency, Wi-Fi name, public address) changes.
    void changed();

private:
    void queueSampling(const TickPlan& plan, double interval);
    void storeLatency(std::optional<double> milliseconds);
    void publish(const SamplingResult& result);
    void recordHistory(const Snapshot& snapshot, double interval);
    void readWiFiName();

    AppSettings& settings_;
    const sys::Clock& clock_;
    std::unique_ptr<Notifier> ownNotifier_;
    Notifier& notifier_;
    std::function<bool()> hasAppIdentity_;
    std::unique_ptr<sys::ProcessRunner> ownRunner_;
    std::unique_ptr<sys::Nl80211> ownNl80211_;
    std::filesystem::path trafficTool_;
    LatencyTarget latencyTarget_;

    Snapshot snap_;
    std::vector<ModuleHealth> health_;
    std::vector<ProcInfo> apps_;
    Series series_;
    std::optional<double> latency_;
    std::optional<QString> wifiSSID_;
    std::vector<AppTraffic> appTraffic_;
    int64_t historyVersion_ = 0;
    bool detailed_ = false;
    bool trafficWanted_ = false;

    HistoryStore history_;
    std::unique_ptr<Samplers> s_;
    HealthEngine engine_;
    QTimer timer_;
    int64_t n_ = 0;
    bool running_ = false;
    bool shutDown_ = false;
    std::function<void()> onUpdate_;

    Alerts alerts_;
    LatencyProbe probe_;
    WifiName wifi_;
    PublicAddress publicAddress_;
    SuspendDetector suspend_;
    bool watchBuses_;
    std::unique_ptr<SleepWatch> sleepWatch_;
    // Declared last: its thread is joined before any of the above goes away.
    SamplingWorker worker_;
};

} // namespace orvane
