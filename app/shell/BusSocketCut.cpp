#include "app/shell/BusSocketCut.h"

#include "core/linux/BusAddress.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <vector>

namespace orvane {

namespace {

// The Unix socket at the other end of `fd`, when it is a connected one.
std::optional<sys::BusSocket> peerOf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
        return std::nullopt;
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sun_family != AF_UNIX)
        return std::nullopt;
    const size_t nameBytes = length > offsetof(sockaddr_un, sun_path) ? length - offsetof(sockaddr_un, sun_path) : 0;
    if (nameBytes == 0)
        return std::nullopt;
    // An abstract name starts with a zero byte and runs to the length; a path ends at its zero.
    if (peer.sun_path[0] == '\0')
        return sys::BusSocket{.name = std::string(peer.sun_path + 1, nameBytes - 1), .abstract = true};
    return sys::BusSocket{.name = std::string(peer.sun_path, strnlen(peer.sun_path, nameBytes))};
}

std::vector<int> openDescriptors()
{
    std::vector<int> descriptors;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return descriptors;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != ::dirfd(folder))
            descriptors.push_back(static_cast<int>(fd));
    }
    ::closedir(folder);
    return descriptors;
}

} // namespace

int cutSocketsTo(std::string_view busAddress)
{
    std::vector<sys::BusSocket> named;
    for (const auto& entry : sys::busSockets(busAddress))
        if (entry)
            named.push_back(*entry);
    int cut = 0;
    for (const int fd : openDescriptors()) {
        const auto peer = peerOf(fd);
        if (peer && std::ranges::find(named, *peer) != named.end() && ::shutdown(fd, SHUT_RDWR) == 0)
            ++cut;
    }
    return cut;
}

} // namespace orvane
