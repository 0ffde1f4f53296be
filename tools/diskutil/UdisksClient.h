#pragma once

#include "tools/diskutil/SmartVerdict.h"

#include <chrono>
#include <optional>

namespace orvane::diskutil {

// Asks udisks2 on the system bus (DBUS_SYSTEM_BUS_ADDRESS when set) for all its objects in
// one call. Nothing when there is no bus, no udisks2, or no reply within `timeLimit`, which
// covers connecting to the bus too.
std::optional<UdisksDrives> askUdisks(std::chrono::milliseconds timeLimit);

} // namespace orvane::diskutil
