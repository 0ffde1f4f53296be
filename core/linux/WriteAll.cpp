/*
 * Repeats write until the descriptor has taken all the content.
 */
#include "core/linux/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace orvane::sys {

bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // After 3 of 10 bytes are written, the next turn starts at the fourth.
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace orvane::sys
