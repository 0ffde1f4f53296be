#include "core/linux/KeptFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvane::sys {

namespace {

constexpr size_t firstBufferSize = 4096;

// The kernel hands a procfs or sysfs file over at most a page per read and cuts a page only
// before a line that no longer fits in it. Its lines are far shorter than half a page, so a
// read that returns less than that, and less than it asked for, has reached the end: the read
// that would return nothing is not needed. A regular file comes short only at its end anyway.
constexpr size_t endingReadBelow = 2048;

} // namespace

std::optional<std::string_view> KeptFile::read() const
{
    const bool wasOpen = static_cast<bool>(fd_);
    if (!wasOpen && !open())
        return std::nullopt;
    if (auto text = readOpen())
        return text;
    fd_.reset();
    if (!wasOpen || !open())
        return std::nullopt;
    return readOpen();
}

bool KeptFile::open() const
{
    fd_.reset(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    return static_cast<bool>(fd_);
}

// procfs lists longer than a page come in several reads, so the file is read to its end; the
// reads go by offset, and offset 0 starts the kernel's text afresh.
std::optional<std::string_view> KeptFile::readOpen() const
{
    if (buffer_.empty())
        buffer_.resize(firstBufferSize);
    size_t total = 0;
    for (;;) {
        if (total == buffer_.size())
            buffer_.resize(buffer_.size() * 2);
        const size_t asked = buffer_.size() - total;
        const ssize_t got = ::pread(fd_.get(), buffer_.data() + total, asked, static_cast<off_t>(total));
        if (got > 0) {
            total += static_cast<size_t>(got);
            if (static_cast<size_t>(got) < std::min(asked, endingReadBelow))
                return std::string_view(buffer_.data(), total);
            continue;
        }
        if (got == 0)
            return std::string_view(buffer_.data(), total);
        if (errno != EINTR)
            return std::nullopt;
    }
}

} // namespace orvane::sys
