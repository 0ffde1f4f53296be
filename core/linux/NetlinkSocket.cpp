/*
 * Exchanges datagrams with the kernel over one netlink socket. A failed open leaves the descriptor
 * empty, which send reports, so callers send first and receive after a success.
 */
#include "core/linux/NetlinkSocket.h"

#include <linux/netlink.h>
#include <sys/socket.h>

namespace orvane::sys {

NetlinkSocket::NetlinkSocket(int protocol, std::chrono::microseconds receiveTimeout, size_t bufferSize)
    : fd_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, protocol)), buffer_(bufferSize)
{
    if (!fd_)
        return;
    timeval timeout{};
    // Whole seconds and the rest go apart: 1'500'000 becomes 1 s and 500'000 µs. A zero timeout
    // would mean waiting without limit.
    timeout.tv_sec = static_cast<time_t>(receiveTimeout.count() / 1'000'000);
    timeout.tv_usec = static_cast<suseconds_t>(receiveTimeout.count() % 1'000'000);
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

bool NetlinkSocket::send(std::span<const uint8_t> request)
{
    if (!fd_)
        return false;
    // The port id stays zero, which addresses the kernel.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return ::sendto(fd_.get(), request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel)
        == static_cast<ssize_t>(request.size());
}

std::optional<std::span<const uint8_t>> NetlinkSocket::receive()
{
    for (;;) {
        sockaddr_nl from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(fd_.get(), buffer_.data(), buffer_.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            return std::nullopt;
        // Port id zero marks the kernel as sender; another sender's datagram is dropped and the
        // wait starts anew.
        if (from.nl_pid == 0)
            return std::span<const uint8_t>(buffer_.data(), static_cast<size_t>(n));
    }
}

} // namespace orvane::sys
