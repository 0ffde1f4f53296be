/*
 * Writes an index as decimal text with a newline to the attribute file, opening it afresh on each
 * call.
 */
#include "core/linux/SmcIndexWriter.h"

#include "core/linux/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace orvane::sys {

bool SysfsSmcIndexWriter::select(std::uint32_t index)
{
    const FileDescriptor fd(::open(path_.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd)
        return false;
    const std::string text = std::to_string(index) + "\n";
    ssize_t written = -1;
    do {
        written = ::write(fd.get(), text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    // A short write counts as failure: index 12 makes three bytes, and any other count returns
    // false.
    return written == static_cast<ssize_t>(text.size());
}

} // namespace orvane::sys
