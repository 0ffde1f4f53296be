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
#include <iterator>

namespace orvane::sys {

namespace {

// The kernel's TCP state numbers (include/net/tcp_states.h), 1 to 11.
constexpr unsigned tcpTimeWait = 6;
constexpr unsigned tcpListen = 10;
// Listening sockets carry no traffic and TIME_WAIT ones have neither an inode nor tcp_info.
constexpr uint32_t everyStateButListenAndTimeWait = ((1u << 12) - 1) & ~1u & ~(1u << tcpListen) & ~(1u << tcpTimeWait);

// The kernel answers lookups one message each; this many are asked at once, so that the
// answers fit the socket's default receive buffer (the kernel drops what does not fit).
constexpr size_t lookupsAtOnce = 32;

bool isAskedFor(unsigned state) { return state < 32 && (everyStateButListenAndTimeWait >> state & 1u) != 0; }

TcpSocketId idOf(uint8_t family, const inet_diag_sockid& id)
{
    TcpSocketId socket{.family = family, .sourcePort = id.idiag_sport, .destinationPort = id.idiag_dport, .interface = id.idiag_if};
    std::copy(std::begin(id.idiag_src), std::end(id.idiag_src), socket.source.begin());
    std::copy(std::begin(id.idiag_dst), std::end(id.idiag_dst), socket.destination.begin());
    std::copy(std::begin(id.idiag_cookie), std::end(id.idiag_cookie), socket.cookie.begin());
    return socket;
}

inet_diag_sockid kernelIdOf(const TcpSocketId& socket)
{
    inet_diag_sockid id{};
    id.idiag_sport = socket.sourcePort;
    id.idiag_dport = socket.destinationPort;
    std::copy(socket.source.begin(), socket.source.end(), std::begin(id.idiag_src));
    std::copy(socket.destination.begin(), socket.destination.end(), std::begin(id.idiag_dst));
    id.idiag_if = socket.interface;
    std::copy(socket.cookie.begin(), socket.cookie.end(), std::begin(id.idiag_cookie));
    return id;
}

std::optional<TcpSocketCounters> parseDiagMessage(std::span<const uint8_t> payload)
{
    if (payload.size() < sizeof(inet_diag_msg))
        return std::nullopt;
    const auto msg = readStruct<inet_diag_msg>(payload);
    if (!isAskedFor(msg.idiag_state))
        return std::nullopt;
    TcpSocketCounters socket{.inode = msg.idiag_inode, .id = idOf(msg.idiag_family, msg.id)};
    // The attributes follow the message, which is already a multiple of 4 bytes. Kernels
    // before 4.2 have no byte counters; newer ones append fields, so copy what both sides know.
    const auto info = findAttribute(payload.subspan(sizeof(inet_diag_msg)), INET_DIAG_INFO);
    if (info && info->size() >= offsetof(tcp_info, tcpi_bytes_received) + sizeof(uint64_t)) {
        const auto tcp = readStruct<tcp_info>(*info);
        socket.bytesReceived = tcp.tcpi_bytes_received;
        socket.bytesAcked = tcp.tcpi_bytes_acked;
    }
    return socket;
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

// A request for the TCP sockets of `family` in every state but listening and time-wait, with
// their counters.
inet_diag_req_v2 tcpRequest(uint8_t family)
{
    inet_diag_req_v2 request{};
    request.sdiag_family = family;
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    request.idiag_states = everyStateButListenAndTimeWait;
    return request;
}

} // namespace

std::vector<uint8_t> encodeTcpDumpRequest(uint8_t family, uint32_t sequence)
{
    return dumpRequest(SOCK_DIAG_BY_FAMILY, sequence, tcpRequest(family));
}

std::vector<uint8_t> encodeTcpDumpRequestBothFamilies(uint32_t sequence)
{
    inet_diag_req request{};
    request.idiag_family = AF_UNSPEC;
    request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    request.idiag_states = everyStateButListenAndTimeWait;
    return dumpRequest(TCPDIAG_GETSOCK, sequence, request);
}

std::vector<uint8_t> encodeTcpLookupRequest(const TcpSocketId& id, uint32_t sequence)
{
    inet_diag_req_v2 request = tcpRequest(id.family);
    request.id = kernelIdOf(id);
    return netlinkRequest(SOCK_DIAG_BY_FAMILY, NLM_F_REQUEST, sequence, request);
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

SockDiagAnswers parseSockDiagAnswers(std::span<const uint8_t> datagram, uint32_t first, uint32_t last)
{
    SockDiagAnswers answers;
    answers.malformed = !forEachMessage(datagram, [&](const nlmsghdr& header, std::span<const uint8_t> payload) {
        if (header.nlmsg_seq < first || header.nlmsg_seq > last)
            return true; // an answer to something else
        if (header.nlmsg_type == NLMSG_ERROR) {
            ++answers.answered;
        } else if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            ++answers.answered;
            if (auto counters = parseDiagMessage(payload))
                answers.sockets.push_back(*counters);
        }
        return true;
    });
    return answers;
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

std::optional<std::vector<TcpSocketCounters>> NetlinkSockDiag::tcpSocketsById(std::span<const TcpSocketId> ids)
{
    NetlinkSocket socket(NETLINK_SOCK_DIAG, std::chrono::seconds(2), 64 * 1024);
    std::vector<TcpSocketCounters> open;
    for (size_t start = 0; start < ids.size(); start += lookupsAtOnce) {
        const size_t count = std::min(lookupsAtOnce, ids.size() - start);
        // Numbered from 1, each lookup by its place in `ids`, so that every answer is placed.
        const auto first = static_cast<uint32_t>(start + 1);
        const auto last = static_cast<uint32_t>(start + count);
        std::vector<uint8_t> requests;
        for (uint32_t sequence = first; sequence <= last; ++sequence) {
            const auto request = encodeTcpLookupRequest(ids[sequence - 1], sequence);
            requests.insert(requests.end(), request.begin(), request.end());
        }
        if (!socket.send(requests))
            return std::nullopt;
        for (size_t awaited = count; awaited > 0;) {
            const auto datagram = socket.receive(); // fails at once if the kernel had to drop an answer
            if (!datagram)
                return std::nullopt;
            const auto answers = parseSockDiagAnswers(*datagram, first, last);
            if (answers.malformed || answers.answered > awaited)
                return std::nullopt;
            awaited -= answers.answered;
            open.insert(open.end(), answers.sockets.begin(), answers.sockets.end());
        }
    }
    return open;
}

} // namespace orvane::sys
