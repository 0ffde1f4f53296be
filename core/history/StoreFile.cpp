#include "core/history/StoreFile.h"

#include "core/linux/FileDescriptor.h"
#include "core/linux/FileOwner.h"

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

std::optional<struct stat> lookAt(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

} // namespace

std::optional<std::string> readStoreFile(const std::filesystem::path& file, size_t maxSize)
{
    // Not blocking, so that a pipe in the file's place is opened at once and then refused.
    const sys::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    return readOpen(fd.get(), maxSize);
}

StoreWriter StoreWriter::running() { return {.uid = ::geteuid(), .look = lookAt}; }

bool mayWriteIn(const std::filesystem::path& folder, const StoreWriter& writer)
{
    if (writer.uid != 0)
        return true;
    std::error_code error;
    std::filesystem::path way;
    // Each step as the system resolves it: a link on the way is judged by its own owner, and
    // what lies beyond it by the owners found through it.
    for (const auto& step : std::filesystem::absolute(folder, error)) {
        if (step.empty())
            continue;
        way /= step;
        const auto info = writer.look(way);
        if (!info)
            return true; // what is missing from here on would be made by root
        if (!sys::ownedBy(*info, writer.uid))
            return false;
    }
    return !error;
}

StoreFolder prepareStoreFolder(const std::filesystem::path& folder, const StoreWriter& writer)
{
    if (!mayWriteIn(folder, writer))
        return StoreFolder::anotherUsers;
    // A link that leads nowhere stops the making of folders: each is made with mkdir at its own
    // name, which fails on a link, and the library does not follow the link to make its target.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error) ? StoreFolder::ready : StoreFolder::unusable;
}

} // namespace orvane
