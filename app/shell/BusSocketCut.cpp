#include "app/shell/BusSocketCut.h"

#include "core/linux/BusAddress.h"
#include "core/linux/DirectoryListing.h"
#include "core/linux/FileDescriptor.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <utility>

namespace orvane {

namespace {

// A socket of this process, held through a descriptor of the cut's own: what is judged is what
// is shut down, even when the library closes its descriptor meanwhile and the number goes to
// another file.
struct HeldSocket {
    sys::FileDescriptor fd;
    ino_t inode = 0;
};

std::optional<HeldSocket> socketAt(int fd)
{
    sys::FileDescriptor held(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    struct stat info {};
    if (!held || ::fstat(held.get(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return std::nullopt;
    return HeldSocket{.fd = std::move(held), .inode = info.st_ino};
}

template <typename Each>
void forEachSocket(Each each)
{
    for (const auto& descriptor : sys::DirectoryListing("/proc/self/fd").numbered(""))
        if (const auto socket = socketAt(descriptor.first))
            each(*socket);
}

// The Unix socket at the other end of `fd`, by the name it was bound to, when it is a
// connected one.
std::optional<sys::BusSocket> peerOf(int fd)
{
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

// The socket file a path leads to. The bus's peer name is the text it bound, which the address
// may spell otherwise (a symbolic link, a doubled slash, another mount of the folder): the file
// reached is what the two share.
std::optional<std::pair<dev_t, ino_t>> socketFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

bool samePlace(const sys::BusSocket& peer, const sys::BusSocket& named)
{
    if (peer.abstract || named.abstract)
        return peer == named;
    const auto file = socketFile(peer.name);
    return file && file == socketFile(named.name);
}

} // namespace

BusSocketCut::BusSocketCut(std::string_view busAddress) : address_(busAddress)
{
    forEachSocket([this](const HeldSocket& socket) { before_.push_back(socket.inode); });
}

// Both tests are needed. While the attempt runs, other threads may open sockets of their own
// (sd-bus's calls on the system bus, Qt's), and those lead elsewhere; a socket to this bus that
// was there before belongs to another user of it. Only a socket that another thread opens to
// this very bus during the attempt could pass for the attempt's, and nothing in the program
// does: the gate runs before the application object, and Qt's D-Bus makes its connections one
// at a time, behind the attempt's.
int BusSocketCut::operator()() const
{
    std::vector<sys::BusSocket> named;
    for (const auto& entry : sys::busSockets(address_))
        if (entry)
            named.push_back(*entry);
    const auto toBus = [&](const sys::BusSocket& peer) {
        return std::ranges::any_of(named, [&](const sys::BusSocket& socket) { return samePlace(peer, socket); });
    };
    int cut = 0;
    forEachSocket([&](const HeldSocket& socket) {
        if (std::ranges::find(before_, socket.inode) != before_.end())
            return;
        const auto peer = peerOf(socket.fd.get());
        if (peer && toBus(*peer) && ::shutdown(socket.fd.get(), SHUT_RDWR) == 0)
            ++cut;
    });
    return cut;
}

} // namespace orvane
