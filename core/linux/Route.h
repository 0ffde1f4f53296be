#pragma once

#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvane::sys {

// The interface of the IPv4 default route with the lowest metric, from the text of
// /proc/net/route (which shows the main routing table); ties go to the first row.
std::optional<std::string> parsePrimaryInterface(std::string_view routeTable);

// Reads the primary IPv4 interface of the machine under a root, anew on every call.
class Route {
public:
    explicit Route(const SysRoot& root) : file_(root.at("/proc/net/route")) {}

    std::optional<std::string> primaryInterface() const;

private:
    KeptFile file_;
};

} // namespace orvane::sys
