#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvane {

// Received and sent bytes per application name.
using TrafficSums = std::map<std::string, std::pair<uint64_t, uint64_t>>;

// The helper's comma-separated report summed per name: the header line is skipped, lines
// without two numeric byte fields are skipped, and a "<name>.<pid>" label loses its pid.
// None when the output is not UTF-8.
std::optional<TrafficSums> parseTrafficOutput(std::string_view output);

} // namespace orvane
