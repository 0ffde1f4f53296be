#include "core/linux/KeptFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace orvane::sys {

namespace {

constexpr size_t firstBufferSize = 4096;

// The kernel hands a procfs or sysfs file over at most a page per read and cuts a page only
// before a line that no longer fits in it. Its lines are far shorter than half a page, so a
// read that returns less than that, and less than it asked for, has reached the end: the read
// that would return nothing is not needed. A regular file comes short only at its end anyway.
constexpr size_t endingReadBelow = 2048;

} // namespace

KeptFile::~KeptFile() { close(); }

KeptFile::KeptFile(KeptFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), buffer_(std::move(other.buffer_))
{
}

KeptFile& KeptFile::operator=(KeptFile&& other) noexcept
{
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

std::optional<std::string_view> KeptFile::read() const
{
    const bool wasOpen = fd_ >= 0;
    if (!wasOpen && !open())
        return std::nullopt;
    if (auto text = readOpen())
        return text;
    close();
    if (!wasOpen || !open())
        return std::nullopt;
    return readOpen();
}

bool KeptFile::open() const
{
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

void KeptFile::close() const
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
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
        const ssize_t got = ::pread(fd_, buffer_.data() + total, asked, static_cast<off_t>(total));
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
