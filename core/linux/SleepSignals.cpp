#include "core/linux/SleepSignals.h"

#include <string_view>

namespace orvane::sys {

namespace {

constexpr std::string_view logindPath = "/org/freedesktop/login1";
constexpr std::string_view logindManager = "org.freedesktop.login1.Manager";
constexpr std::string_view prepareForSleepMember = "PrepareForSleep";

// The bus passes on only what logind itself broadcasts: a name in `sender` matches the
// connection that owns it.
const std::string prepareForSleepRule = "type='signal',sender='org.freedesktop.login1',path='" + std::string(logindPath)
    + "',interface='" + std::string(logindManager) + "',member='" + std::string(prepareForSleepMember) + "'";

// Whether sleep starts (true) or ends, when the signal is logind's announcement. A signal sent
// to this connection alone may come from anyone: the bus delivers it whatever the rule says,
// and sd-bus's own match takes any sender for a name it cannot resolve. Only a broadcast counts.
std::optional<bool> sleepAnnounced(const BusSignal& signal)
{
    if (!signal.destination.empty() || signal.path != logindPath || signal.interface != logindManager
        || signal.member != prepareForSleepMember)
        return std::nullopt;
    return signal.flag;
}

} // namespace

BusReach SleepSignals::openAndListen(std::chrono::milliseconds limit)
{
    const BusReach reach = bus_.open(limit);
    return reach == BusReach::answered ? bus_.addMatch(prepareForSleepRule, limit) : reach;
}

std::optional<bool> SleepSignals::next()
{
    while (const auto signal = bus_.nextSignal())
        if (const auto start = sleepAnnounced(*signal))
            return start;
    return std::nullopt;
}

} // namespace orvane::sys
