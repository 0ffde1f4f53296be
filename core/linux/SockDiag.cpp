#include "core/linux/SockDiag.h"

#include "core/linux/NetlinkMessage.h"
#include "core/linux/NetlinkSocket.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace orvane::sys {

namespace {

// The kernel's TCP state numbers (include/net/tcp_states.h), 1 to 11.
constexpr unsigned tcpTimeWait = 6;
constexpr unsigned tcpListen = 10;
// Listening sockets carry no traffic and TIME_WAIT ones have neither an inode nor tcp_info.
constexpr uint32_t everyStateButListenAndTimeWait = ((1u << 12) - 1) & ~1u & ~(1u << tcpListen) & ~(1u << tcpTimeWait);

std::optional<TcpSocketCounters> parseDiagMessage(std::span<const uint8_t> payload)
{
    if (payload.size() < sizeof(inet_diag_msg))
        return std::nullopt;
    const auto msg = readStruct<inet_diag_msg>(payload);
    if (msg.idiag_inode == 0)
        return std::nullopt;
    // The attributes follow the message, which is already a multiple of 4 bytes.
    const auto info = findAttribute(payload.subspan(sizeof(inet_diag_msg)), INET_DIAG_INFO);
    // Kernels before 4.2 have no byte counters; newer ones append fields, so copy what both
    // sides know.
    if (!info || info->size() < offsetof(tcp_info, tcpi_bytes_received) + sizeof(uint64_t))
        return std::nullopt;
    const auto tcp = readStruct<tcp_info>(*info);
    return TcpSocketCounters{msg.idiag_inode, tcp.tcpi_bytes_received, tcp.tcpi_bytes_acked};
}

bool dump(const std::vector<uint8_t>& request, uint32_t sequence, std::vector<TcpSocketCounters>& out)
{
    // A kernel that never answers must not hold the sampler forever.
    NetlinkSocket socket(NETLINK_SOCK_DIAG, std::chrono::seconds(2), 64 * 1024);
    if (!socket.send(request))
        return false;
    for (;;) {
        const auto datagram = socket.receive();
        if (!datagram)
            return false;
        auto batch = parseSockDiagReply(*datagram, sequence);
        out.insert(out.end(), batch.sockets.begin(), batch.sockets.end());
        if (batch.failed)
            return false;
        if (batch.done)
            return true;
    }
}

} // namespace

std::vector<uint8_t> encodeTcpDumpRequest(uint8_t family, uint32_t sequence)
{
    inet_diag_req_v2 request{};
    request.sdiag_family = family;
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    request.idiag_states = everyStateButListenAndTimeWait;
    return dumpRequest(SOCK_DIAG_BY_FAMILY, sequence, request);
}

std::vector<uint8_t> encodeTcpDumpRequestBothFamilies(uint32_t sequence)
{
    inet_diag_req request{};
    request.idiag_family = AF_UNSPEC;
    request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    request.idiag_states = everyStateButListenAndTimeWait;
    return dumpRequest(TCPDIAG_GETSOCK, sequence, request);
}

SockDiagBatch parseSockDiagReply(std::span<const uint8_t> datagram, uint32_t sequence)
{
    SockDiagBatch batch;
    const auto progress = forEachDumpMessage(datagram, sequence, [&](uint16_t type, std::span<const uint8_t> payload) {
        if (type == SOCK_DIAG_BY_FAMILY || type == TCPDIAG_GETSOCK)
            if (auto counters = parseDiagMessage(payload))
                batch.sockets.push_back(*counters);
    });
    batch.done = progress == DumpProgress::done;
    batch.failed = progress == DumpProgress::failed;
    return batch;
}

std::optional<std::vector<TcpSocketCounters>> NetlinkSockDiag::tcpSockets()
{
    // The kernel walks its whole table of connections for every dump, whatever the family
    // asked (2.4 ms for 262144 slots on a 24 GB machine), so one dump for both families halves
    // the cost; a kernel that refuses that request is asked per family.
    std::vector<TcpSocketCounters> sockets;
    if (dump(encodeTcpDumpRequestBothFamilies(1), 1, sockets))
        return sockets;
    sockets.clear();
    if (!dump(encodeTcpDumpRequest(AF_INET, 2), 2, sockets) || !dump(encodeTcpDumpRequest(AF_INET6, 3), 3, sockets))
        return std::nullopt;
    return sockets;
}

} // namespace orvane::sys
