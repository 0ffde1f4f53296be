/*
 * Decides at each check whether a turn to the bad level deserves a notification, and words it
 * after the worst module. The decision compares the new overall level with the one stored by the
 * previous check, so the stored level is replaced only at the end.
 */
#include "app/model/Alerts.h"

#include <ctime>

namespace orvane {

namespace {

constexpr std::chrono::seconds minimumSpacing{900};

QStringList toQStringList(const std::vector<std::string>& values)
{
    QStringList list;
    for (const auto& value : values)
        list << QString::fromStdString(value);
    return list;
}

} // namespace

bool isQuietHour(int hour, int64_t from, int64_t to)
{
    // With 23 to 8, hours 23 and 7 are quiet and hour 8 is not.
    if (to < from)
        return hour >= from || hour < to;
    return from <= hour && hour < to;
}

int localHour(std::chrono::system_clock::time_point moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    if (!::localtime_r(&seconds, &local))
        return 0;
    return local.tm_hour;
}

Alerts::Alerts(Notifier& centre, const sys::Clock& clock, std::function<bool()> hasAppIdentity, Localizer localize)
    : centre_(centre), clock_(clock), hasAppIdentity_(std::move(hasAppIdentity)), localize_(std::move(localize))
{
}

bool Alerts::mayNotify(Level overallLevel, const AlertSettings& settings) const
{
    // A red episode whose first check is held back, for instance by quiet hours, stays silent to
    // its end, because the next check already finds lastLevel_ bad.
    if (overallLevel != Level::bad || lastLevel_ == Level::bad || !settings.notify || !hasAppIdentity_())
        return false;
    const auto now = clock_.wall();
    if (lastNotified_ && now - *lastNotified_ <= minimumSpacing)
        return false;
    return !(settings.quietOn && isQuietHour(localHour(now), settings.quietFrom, settings.quietTo));
}

void Alerts::checkAlerts(const std::vector<ModuleHealth>& health, const AlertSettings& settings)
{
    const Level o = overall(health);
    const auto w = mayNotify(o, settings) ? worst(health) : std::nullopt;
    if (w) {
        // Stamped before permission is asked, so a refused attempt also starts the 900 s spacing.
        lastNotified_ = clock_.wall();
        const QString state = localize_("state.bad", {});
        const QString title = localize_("n.title", {state});
        const QString body = localize_(QString::fromStdString(w->reasonKey), toQStringList(w->reasonArgs));
        if (hasAppIdentity_())
            notifyWhenPermitted(centre_, title, body, settings.respectFocus);
    }
    lastLevel_ = o;
}

} // namespace orvane
