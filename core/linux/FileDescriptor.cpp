#include "core/linux/FileDescriptor.h"

#include <unistd.h>
#include <utility>

namespace orvane::sys {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int FileDescriptor::release() noexcept { return std::exchange(fd_, -1); }

void FileDescriptor::reset(int fd) noexcept
{
    const int held = std::exchange(fd_, fd);
    if (held >= 0 && held != fd)
        ::close(held);
}

// Linux frees the descriptor even when close fails, so it is never tried again.
bool FileDescriptor::close() noexcept
{
    const int held = release();
    return held >= 0 && ::close(held) == 0;
}

} // namespace orvane::sys
