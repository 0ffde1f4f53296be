#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvane::sys {

// The byte counters of one TCP socket as the kernel's socket diagnostics report them.
struct TcpSocketCounters {
    uint64_t inode = 0;
    uint64_t bytesReceived = 0;
    uint64_t bytesAcked = 0;

    bool operator==(const TcpSocketCounters&) const = default;
};

// One request that dumps every TCP socket of one address family (AF_INET or AF_INET6)
// with its tcp_info, as a netlink message.
std::vector<uint8_t> encodeTcpDumpRequest(uint8_t family, uint32_t sequence);
// The same for both families at once, in the older request form that the kernel still
// answers for every family (its replies carry that request's type).
std::vector<uint8_t> encodeTcpDumpRequestBothFamilies(uint32_t sequence);

// What one datagram of a dump reply holds. A dump ends with a DONE message; an ERROR
// message (or a malformed one) ends it as failed.
struct SockDiagBatch {
    std::vector<TcpSocketCounters> sockets;
    bool done = false;
    bool failed = false;
};

// Reads the sockets of one reply datagram, keeping only the messages of `sequence`.
// Sockets without an inode (closing ones) and without tcp_info are left out.
SockDiagBatch parseSockDiagReply(std::span<const uint8_t> datagram, uint32_t sequence);

// The TCP sockets of this machine, IPv4 and IPv6; none when the dump fails.
class SockDiag {
public:
    virtual ~SockDiag() = default;
    virtual std::optional<std::vector<TcpSocketCounters>> tcpSockets() = 0;
};

class NetlinkSockDiag final : public SockDiag {
public:
    std::optional<std::vector<TcpSocketCounters>> tcpSockets() override;
};

} // namespace orvane::sys
