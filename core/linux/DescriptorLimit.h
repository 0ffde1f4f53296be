#pragma once

#include <sys/resource.h>

namespace orvane::sys {

// Raises the soft limit on open descriptors to the hard limit and gives the soft limit now in
// force. The limit it was raised from is remembered: programs this one starts get it back.
rlim_t raiseDescriptorLimit();

// The soft limit before this program raised it (the one in force when it was never raised).
// Children start with it, since programs that wait on descriptors with select() fail past 1024.
rlim_t startingDescriptorLimit();

} // namespace orvane::sys
