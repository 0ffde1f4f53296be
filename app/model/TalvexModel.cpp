/*
 * Drives the whole cycle of measuring and publishing from one timer. Each tick() plans what is due
 * and queues a sampling job on the worker, whose result returns as a queued call to publish().
 * There the snapshot is stored, then judged, charted, recorded and checked for alerts, and
 * changed() tells the listeners last. Latency, network name and public address arrive on paths of
 * their own and emit changed() too. sleep() and wake() pause and resume the timer, while
 * shutdown() is final: shutDown_ turns later ticks, wakes and results away.
 */
#include "app/model/TalvexModel.h"

#include "app/model/DBusNotifier.h"
#include "app/model/PublishSeries.h"
#include "app/model/RunningHelper.h"
#include "app/model/SleepWatch.h"
#include "app/model/TrafficSampler.h"
#include "app/settings/AppSettings.h"
#include "app/text/Localization.h"
#include "core/linux/BusAddress.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

namespace orvane {

namespace {

const QString appId = QStringLiteral("org.orvane.Orvane");

// Seconds over which a change of the recent history counts for the history page.
constexpr double recentHistorySeconds = 120;

// The own object is created only when none was injected, so exactly one of the two can be
// dereferenced.
template <typename T>
T& injectedOr(T* injected, const std::unique_ptr<T>& own)
{
    return injected ? *injected : *own;
}

} // namespace

TalvexModel::TalvexModel(AppSettings& settings, ModelOptions options, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , clock_(*options.clock)
    , ownNotifier_(options.notifier ? nullptr : std::make_unique<DBusNotifier>())
    , notifier_(injectedOr(options.notifier, ownNotifier_))
    , hasAppIdentity_(options.hasAppIdentity ? std::move(options.hasAppIdentity)
                                             : std::function<bool()>([] { return hasDesktopEntry(appId); }))
    , ownRunner_(options.trafficRunner ? nullptr : std::make_unique<sys::SpawnProcessRunner>())
    , ownNl80211_(options.nl80211 ? nullptr : std::make_unique<sys::NetlinkNl80211>())
    , trafficTool_(options.trafficTool)
    , latencyTarget_(options.latencyTarget)
    , snap_(clock_)
    , history_(options.historyFolder, clock_)
    , s_(std::make_unique<Samplers>(options.root, clock_, options.trafficTool, injectedOr(options.trafficRunner, ownRunner_)))
    , alerts_(notifier_, clock_, [this] { return hasAppIdentity_(); },
              [](const QString& key, const QStringList& arguments) { return loc(key, arguments); })
    , wifi_(options.root, injectedOr(options.nl80211, ownNl80211_))
    , publicAddress_(options.publicAddressUrl)
    , suspend_(clock_)
    , watchBuses_(options.watchBuses)
{
    // A coarse timer may fire up to 5 percent off, which lets the system group wakeups.
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &TalvexModel::tick);
    connect(&publicAddress_, &PublicAddress::externalIPChanged, this, &TalvexModel::changed);
}

// The worker's jobs hold plain pointers into this object, so the thread must have ended before the
// members are destroyed.
TalvexModel::~TalvexModel() { shutdown(); }

TalvexModel& TalvexModel::shared()
{
    // Never destroyed: it lives as long as the process, and quitting calls shutdown().
    static TalvexModel* const instance = new TalvexModel(AppSettings::shared());
    return *instance;
}

void TalvexModel::start()
{
    // stop() leaves running_ set, so after a pause the timer comes back through wake(), and a
    // second start() does nothing.
    if (running_ || shutDown_)
        return;
    running_ = true;
    startTimer();
    tick();
    if (watchBuses_) {
        sleepWatch_ = std::make_unique<SleepWatch>(QString::fromStdString(sys::systemBusAddress()), QDBusConnection::sessionBus());
        connect(sleepWatch_.get(), &SleepWatch::sleeping, this, &TalvexModel::sleep);
        connect(sleepWatch_.get(), &SleepWatch::waking, this, &TalvexModel::wake);
    }
    // The job queued by tick() cannot have published yet, so this first read uses the interface of
    // the initial snapshot.
    if (settings_.wifiName())
        requestWiFiName();
}

void TalvexModel::startTimer()
{
    timer_.stop();
    // The settings hold seconds and QTimer takes whole milliseconds: 1.5 becomes 1500. Rounding
    // keeps a product just below a whole number from losing a millisecond.
    timer_.start(static_cast<int>(std::lround(timerInterval(settings_.interval()) * 1000)));
}

void TalvexModel::tick()
{
    if (shutDown_)
        return;
    // Without any bus a suspend shows only in the clocks; the wake tick follows from wake().
    if (suspend_.sleptSinceLastCheck() && timer_.isActive()) {
        // sleep() stops the timer, so wake() finds it inactive, restarts it and calls tick()
        // again. That inner call sees a fresh baseline and does the work of this one, hence the
        // return.
        sleep();
        wake();
        return;
    }
    ++n_;
    const auto& enabled = settings_.enabled();
    const double interval = timerInterval(settings_.interval());
    const TickPlan plan = planTick({n_, detailed_, trafficWanted_, enabled.contains(Module::sensors), enabled.contains(Module::network),
                                    settings_.ping(), settings_.wifiName(), snap_.cpu.total, interval});
    queueSampling(plan, interval);
    if (plan.latencyDue)
        measurePing();
    if (plan.wifiDue)
        readWiFiName();
}

void TalvexModel::queueSampling(const TickPlan& plan, double interval)
{
    // Settings and snapshot are copied here because the main thread may change them while the job
    // runs.
    SamplingInputs inputs{settings_.enabled(), detailed_, snap_, plan.sensorsDue, plan.processesDue, plan.trafficDue, interval};
    // Plain pointers are enough, as shutdown() joins the worker while the model still exists.
    Samplers* samplers = s_.get();
    const sys::Clock* clock = &clock_;
    TalvexModel* model = this;
    // The job fills this object and the hand-over passes it on, so both share its ownership. If
    // the worker is still busy, post() refuses and this tick publishes no new snapshot.
    auto result = std::make_shared<SamplingResult>();
    // The job sees only its copies; its result comes back as one queued call.
    worker_.post([samplers, clock, result, inputs = std::move(inputs)] { *result = sampleAll(*samplers, inputs, *clock); },
                 [model, result] {
                     QMetaObject::invokeMethod(model, [model, result] { model->publish(*result); }, Qt::QueuedConnection);
                 });
}

void TalvexModel::publish(const SamplingResult& result)
{
    // A result queued just before shutdown() can still be delivered after it, when the history has
    // already been saved.
    if (shutDown_)
        return;
    snap_ = result.snapshot;
    // A missing list means that it was not due and the old one stays; an empty traffic list is a
    // real result and replaces it.
    if (result.apps)
        apps_ = *result.apps;
    if (result.appTraffic)
        appTraffic_ = *result.appTraffic;
    // Thresholds are taken over before each evaluation, so a changed setting counts from the next
    // snapshot on.
    engine_.thresholds = settings_.thresholds();
    health_ = engine_.evaluate(snap_, settings_.enabled());
    extendSeries(series_, snap_);
    recordHistory(snap_, result.interval);
    // The alerts judge health_, so this must follow the evaluation above.
    checkAlerts();
    if (onUpdate_)
        onUpdate_();
    emit changed();
}

// Only a snapshot that makes a point changes the points, once a minute; counting the recent
// ones on every publish would walk a week of points each second.
void TalvexModel::recordHistory(const Snapshot& snapshot, double interval)
{
    if (!history_.makesPoint(snapshot)) {
        history_.add(snapshot, interval);
        return;
    }
    // Both counts use the same moment, so no point can age out of the window between them and hide
    // the new one. Going from 2 to 3, for example, raises the version.
    const auto now = clock_.wall();
    const auto before = history_.pointCount(recentHistorySeconds, now);
    history_.add(snapshot, interval);
    if (history_.pointCount(recentHistorySeconds, now) != before)
        ++historyVersion_;
}

void TalvexModel::raiseHistoryVersion()
{
    ++historyVersion_;
    emit changed();
}

void TalvexModel::checkAlerts()
{
    alerts_.checkAlerts(health_, {settings_.notify(), settings_.quietOn(), settings_.quietFrom(), settings_.quietTo(),
                                  settings_.respectFocus()});
}

void TalvexModel::stop()
{
    // Only the timer stops here: a job already running still publishes its result.
    timer_.stop();
    history_.save();
    suspend_.reset();
}

void TalvexModel::sleep() { stop(); }

void TalvexModel::wake()
{
    suspend_.reset();
    // When several sources announce the same wake, the first one restarts the timer and the others
    // end here, without an extra tick.
    if (shutDown_ || timer_.isActive())
        return;
    startTimer();
    tick();
}

void TalvexModel::shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    timer_.stop();
    sleepWatch_.reset(); // frees its wait on a system bus that may never answer
    const auto tool = trafficTool_;
    // The worker may be blocked waiting for the traffic helper. Killing that child lets the job
    // return, so the join inside stop() can finish.
    worker_.stop([tool] { killRunningChildren(tool); });
    history_.save();
    history_.flush();
}

void TalvexModel::measurePing()
{
    // The answer may come after the model is gone. The probe's thread only carries this guarded
    // pointer along, and the test happens in the queued call.
    QPointer<TalvexModel> self(this);
    probe_.measureLatency(latencyTarget_, [self](std::optional<double> milliseconds) {
        // Runs on one of the probe's threads: only the main thread may look at the model.
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [self, milliseconds] {
                    if (self)
                        self->storeLatency(milliseconds);
                },
                Qt::QueuedConnection);
    });
}

void TalvexModel::storeLatency(std::optional<double> milliseconds)
{
    // An empty answer replaces the old value, so a failed measurement does not leave an outdated
    // latency on show.
    latency_ = milliseconds;
    emit changed();
}

void TalvexModel::requestWiFiName()
{
    // Linux has no location permission in front of the network name: nothing to ask first.
    readWiFiName();
}

void TalvexModel::readWiFiName()
{
    auto name = wifi_.read(snap_.network.interface);
    // Reads that find the same name stay silent, which spares the listeners a needless update.
    if (name == wifiSSID_)
        return;
    wifiSSID_ = std::move(name);
    emit changed();
}

bool TalvexModel::trafficAvailable() const { return AppTrafficSampler::isAvailable(trafficTool_); }

void TalvexModel::fetchExternalIP() { publicAddress_.fetchExternalIP(); }

QString TalvexModel::connectionLabel() const
{
    // The namespace is spelled out because the plain name would find this member function instead
    // of the free one.
    return orvane::connectionLabel(snap_.network.interface, wifi_.interfaceNames(), [](const QString& key) { return loc(key); });
}

} // namespace orvane
