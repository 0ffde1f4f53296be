#pragma once

#include <string_view>

namespace orvane::sys {

// Writes all of `content` to `fd`, going on after a short write or a signal; false on any
// other failure, when part of it may have been written.
bool writeAll(int fd, std::string_view content);

} // namespace orvane::sys
