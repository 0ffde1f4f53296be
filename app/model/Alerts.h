#pragma once

#include "app/model/Notifier.h"
#include "core/health/ModuleHealth.h"
#include "core/linux/Clock.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// The alert settings as they stand at one check.
struct AlertSettings {
    bool notify = true;
    bool quietOn = false;
    int64_t quietFrom = 23; // hour of the day, 0 to 23
    int64_t quietTo = 8;
    bool respectFocus = true;
};

// Whether `hour` lies in the quiet hours from `from` up to `to`; a range whose end is before
// its start wraps past midnight, and equal ends are never quiet.
bool isQuietHour(int hour, int64_t from, int64_t to);

// The hour of the day (0 to 23) of a moment in the local time zone.
int localHour(std::chrono::system_clock::time_point moment);

// Tells the user once when the machine turns red: at most one notification per red
// episode, at least 900 s between two attempts, none in the quiet hours.
class Alerts {
public:
    using Localizer = std::function<QString(const QString& key, const QStringList& arguments)>;

    // `hasAppIdentity` says whether notifications can name this program (a copy run outside
    // its installation never notifies); `localize` is the text lookup.
    Alerts(Notifier& centre, const sys::Clock& clock, std::function<bool()> hasAppIdentity, Localizer localize);

    // Runs after every publish of the verdicts, on the main thread.
    void checkAlerts(const std::vector<ModuleHealth>& health, const AlertSettings& settings);

    Level lastLevel() const { return lastLevel_; }
    // The moment of the last notification attempt; none before the first.
    std::optional<std::chrono::system_clock::time_point> lastNotified() const { return lastNotified_; }

private:
    bool mayNotify(Level overallLevel, const AlertSettings& settings) const;

    Notifier& centre_;
    const sys::Clock& clock_;
    std::function<bool()> hasAppIdentity_;
    Localizer localize_;
    Level lastLevel_ = Level::ok;
    std::optional<std::chrono::system_clock::time_point> lastNotified_;
};

} // namespace orvane
