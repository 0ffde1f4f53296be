/*
 * Stores the thresholds as JSON and reads them back. One table of keys and member pointers drives
 * both directions, so the two cannot drift apart.
 */
#include "core/health/Thresholds.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace orvane {

namespace {

using Field = double Thresholds::*;

// A new threshold needs a row here, or it is neither saved nor restored; once added, records
// lacking its key no longer decode.
constexpr std::array<std::pair<const char*, Field>, 8> fields{{
    {"cpuWarn", &Thresholds::cpuWarn},
    {"cpuWarnSec", &Thresholds::cpuWarnSec},
    {"cpuBad", &Thresholds::cpuBad},
    {"cpuBadSec", &Thresholds::cpuBadSec},
    {"diskWarn", &Thresholds::diskWarn},
    {"diskBad", &Thresholds::diskBad},
    {"batteryWarn", &Thresholds::batteryWarn},
    {"batteryBad", &Thresholds::batteryBad},
}};

} // namespace

std::string encodeThresholds(const Thresholds& thresholds)
{
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, field] : fields)
        object[key] = thresholds.*field;
    return object.dump();
}

std::optional<Thresholds> decodeThresholds(const std::string& text)
{
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // returns none.
    const auto object = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!object.is_object())
        return std::nullopt;
    Thresholds thresholds;
    for (const auto& [key, field] : fields) {
        const auto value = object.find(key);
        // Integers pass as numbers too, so a stored 30 reads as 30.0.
        if (value == object.end() || !value->is_number())
            return std::nullopt;
        thresholds.*field = value->get<double>();
    }
    return thresholds;
}

} // namespace orvane
