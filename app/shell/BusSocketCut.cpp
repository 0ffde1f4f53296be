#include "app/shell/BusSocketCut.h"

#include "core/linux/BusAddress.h"
#include "core/linux/DirectoryListing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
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

} // namespace

int cutSocketsTo(std::string_view busAddress)
{
    std::vector<sys::BusSocket> named;
    for (const auto& entry : sys::busSockets(busAddress))
        if (entry)
            named.push_back(*entry);
    int cut = 0;
    for (const auto& descriptor : sys::DirectoryListing("/proc/self/fd").numbered("")) {
        const int fd = descriptor.first;
        const auto peer = peerOf(fd);
        if (peer && std::ranges::find(named, *peer) != named.end() && ::shutdown(fd, SHUT_RDWR) == 0)
            ++cut;
    }
    return cut;
}

} // namespace orvane
