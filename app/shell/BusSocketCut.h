#pragma once

#include <string_view>

namespace orvane {

// Shuts down, both ways, every socket of this process that is connected to a Unix socket the
// D-Bus address names. The D-Bus library then fails at once whatever it waits for on them, in
// the login as in a call, while the descriptors stay its own to close. The number cut.
int cutSocketsTo(std::string_view busAddress);

} // namespace orvane
