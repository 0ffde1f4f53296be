#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvane::sys {

// Which TCP socket: its family, its two ends as the kernel keys its table (ports and
// addresses in network order, an IPv4 address in the first word), the interface it is bound
// to, and the cookie that tells it from a later socket on the same ends. Only handed back to
// the kernel, never read.
struct TcpSocketId {
    uint8_t family = 0;
    uint16_t sourcePort = 0;
    uint16_t destinationPort = 0;
    std::array<uint32_t, 4> source{};
    std::array<uint32_t, 4> destination{};
    uint32_t interface = 0;
    std::array<uint32_t, 2> cookie{};

    bool operator==(const TcpSocketId&) const = default;
};

// One TCP socket as the kernel's socket diagnostics report it. A closing socket that no
// process holds any more has inode 0; a kernel before 4.2 gives no byte counters (0 here).
struct TcpSocketCounters {
    uint64_t inode = 0;
    uint64_t bytesReceived = 0;
    uint64_t bytesAcked = 0;
    TcpSocketId id;

    bool operator==(const TcpSocketCounters&) const = default;
};

// One request that dumps every TCP socket of one address family (AF_INET or AF_INET6)
// with its tcp_info, as a netlink message.
std::vector<uint8_t> encodeTcpDumpRequest(uint8_t family, uint32_t sequence);
// The same for both families at once, in the older request form that the kernel still
// answers for every family (its replies carry that request's type).
std::vector<uint8_t> encodeTcpDumpRequestBothFamilies(uint32_t sequence);

// One request that asks for the socket `id` alone, which the kernel finds in its table
// without walking it.
std::vector<uint8_t> encodeTcpLookupRequest(const TcpSocketId& id, uint32_t sequence);

// What one datagram of a dump reply holds. A dump ends with a DONE message; an ERROR
// message (or a malformed one) ends it as failed.
struct SockDiagBatch {
    std::vector<TcpSocketCounters> sockets;
    bool done = false;
    bool failed = false;
};

// Reads the sockets of one reply datagram, keeping only the messages of `sequence`, and of
// those only the sockets in a state the dump asks for.
SockDiagBatch parseSockDiagReply(std::span<const uint8_t> datagram, uint32_t sequence);

// What one datagram of answers to lookups holds: how many of the lookups numbered `first` to
// `last` it answered, and the sockets among them still open in a state the dump asks for. An
// error answer is a socket that is gone; a socket in TIME_WAIT counts as gone too.
struct SockDiagAnswers {
    std::vector<TcpSocketCounters> sockets;
    size_t answered = 0;
    bool malformed = false;
};
SockDiagAnswers parseSockDiagAnswers(std::span<const uint8_t> datagram, uint32_t first, uint32_t last);

// The TCP sockets of this machine, IPv4 and IPv6.
class SockDiag {
public:
    virtual ~SockDiag() = default;
    // Every socket, in a walk of the kernel's whole table; none when the dump fails.
    virtual std::optional<std::vector<TcpSocketCounters>> tcpSockets() = 0;
    // Those of `ids` that are still open, each looked up on its own; none when the kernel
    // did not answer every lookup.
    virtual std::optional<std::vector<TcpSocketCounters>> tcpSocketsById(std::span<const TcpSocketId> ids) = 0;
};

class NetlinkSockDiag final : public SockDiag {
public:
    std::optional<std::vector<TcpSocketCounters>> tcpSockets() override;
    std::optional<std::vector<TcpSocketCounters>> tcpSocketsById(std::span<const TcpSocketId> ids) override;
};

} // namespace orvane::sys
