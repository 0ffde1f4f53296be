#include "core/history/StoreFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// The file's text in one allocation, read to its end: the size it had when it was opened is
// checked again as it is read, for it may grow meanwhile.
std::optional<std::string> readOpen(int fd, size_t maxSize)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > maxSize)
        return std::nullopt;
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size) + 1);
    char chunk[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || text.size() + static_cast<size_t>(got) > maxSize)
            return std::nullopt;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

} // namespace

std::optional<std::string> readStoreFile(const std::filesystem::path& file, size_t maxSize)
{
    // Not blocking, so that a pipe in the file's place is opened at once and then refused.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    auto text = readOpen(fd, maxSize);
    ::close(fd);
    return text;
}

} // namespace orvane
