#pragma once

#include "core/linux/FileDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvane::sys {

// A datagram socket to the kernel on one netlink protocol, closed when it goes.
class NetlinkSocket {
public:
    // Each receive waits at most `receiveTimeout`; one datagram holds at most `bufferSize` bytes.
    NetlinkSocket(int protocol, std::chrono::microseconds receiveTimeout, size_t bufferSize);
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    // False when the socket could not be opened or the request did not go out whole.
    bool send(std::span<const uint8_t> request);

    // The next datagram from the kernel, skipping any from other senders; none on an error or
    // a timeout. It stays valid until the next receive.
    std::optional<std::span<const uint8_t>> receive();

private:
    FileDescriptor fd_;
    std::vector<uint8_t> buffer_;
};

} // namespace orvane::sys
