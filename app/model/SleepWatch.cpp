#include "app/model/SleepWatch.h"

#include "app/model/ScreenSaverWatch.h"
#include "core/diagnostics/Diagnostics.h"

#include <QMetaObject>

namespace orvane {

namespace {

constexpr std::string_view logindPath = "/org/freedesktop/login1";
constexpr std::string_view logindManager = "org.freedesktop.login1.Manager";
constexpr std::string_view prepareForSleepMember = "PrepareForSleep";

// The bus passes on only what logind itself broadcasts: a name in `sender` matches the
// connection that owns it.
const std::string prepareForSleepRule = "type='signal',sender='org.freedesktop.login1',path='" + std::string(logindPath)
    + "',interface='" + std::string(logindManager) + "',member='" + std::string(prepareForSleepMember) + "'";

// Whether sleep starts (true) or ends, when the signal is logind's announcement. A signal
// sent to this connection alone may come from anyone, so only a broadcast counts.
std::optional<bool> sleepAnnounced(const sys::BusMessage& signal)
{
    if (!signal.destination.empty() || signal.path != logindPath || signal.interface != logindManager
        || signal.member != prepareForSleepMember)
        return std::nullopt;
    return sys::booleanArgument(signal);
}

} // namespace

SleepWatch::SleepWatch(const QString& systemBusAddress, QDBusConnection sessionBus, QObject* parent,
                       std::chrono::milliseconds limit)
    : QObject(parent), systemBus_(systemBusAddress.toStdString()), listener_([this, limit] { listenToSystemBus(limit); })
{
    watchScreenSavers(std::move(sessionBus));
}

SleepWatch::~SleepWatch()
{
    systemBus_.cancel();
    listener_.join();
}

void SleepWatch::watchScreenSavers(QDBusConnection sessionBus)
{
    auto* screenSavers = new ScreenSaverWatch(std::move(sessionBus), this);
    connect(screenSavers, &ScreenSaverWatch::activeChanged, this, &SleepWatch::screenSaverActive);
}

// On the listener's thread: what it learns reaches the watch's own thread as queued calls,
// which Qt drops once the watch is gone.
void SleepWatch::listenToSystemBus(std::chrono::milliseconds limit)
{
    sys::BusReach reach = systemBus_.open(limit);
    if (reach == sys::BusReach::answered)
        reach = systemBus_.listen(prepareForSleepRule, limit);
    QMetaObject::invokeMethod(this, [this, reach, limit] { systemBusReached(reach, limit); }, Qt::QueuedConnection);
    if (reach != sys::BusReach::answered)
        return;
    while (const auto signal = systemBus_.nextSignal())
        if (const auto start = sleepAnnounced(*signal))
            QMetaObject::invokeMethod(this, [this, start = *start] { prepareForSleep(start); }, Qt::QueuedConnection);
}

void SleepWatch::systemBusReached(sys::BusReach reach, std::chrono::milliseconds limit)
{
    watchesSystemBus_ = reach == sys::BusReach::answered;
    if (reach == sys::BusReach::silent)
        diag::warnOnce(diag::Area::desktop, "system bus silent",
                       "the system bus did not answer within " + std::to_string(limit.count() / 1000)
                           + " s, so the computer's sleep is seen only in the clocks");
}

void SleepWatch::prepareForSleep(bool start)
{
    if (start)
        emit sleeping();
    else
        emit waking();
}

void SleepWatch::screenSaverActive(bool active)
{
    if (active)
        emit sleeping();
    else
        emit waking();
}

} // namespace orvane
