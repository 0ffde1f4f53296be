#include "core/linux/SockDiag.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

template <typename T>
T readStruct(std::span<const uint8_t> bytes)
{
    T value{};
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof(T)));
    return value;
}

std::optional<TcpSocketCounters> parseDiagMessage(std::span<const uint8_t> payload)
{
    if (payload.size() < sizeof(inet_diag_msg))
        return std::nullopt;
    const auto msg = readStruct<inet_diag_msg>(payload);
    if (msg.idiag_inode == 0)
        return std::nullopt;
    auto attrs = payload.subspan(sizeof(inet_diag_msg)); // already a multiple of 4 bytes
    while (attrs.size() >= sizeof(nlattr)) {
        const auto attr = readStruct<nlattr>(attrs);
        if (attr.nla_len < sizeof(nlattr) || attr.nla_len > attrs.size())
            return std::nullopt;
        if ((attr.nla_type & NLA_TYPE_MASK) == INET_DIAG_INFO) {
            const auto info = attrs.subspan(sizeof(nlattr), attr.nla_len - sizeof(nlattr));
            // Kernels before 4.2 have no byte counters; newer ones append fields, so copy
            // what both sides know.
            if (info.size() < offsetof(tcp_info, tcpi_bytes_received) + sizeof(uint64_t))
                return std::nullopt;
            const auto tcp = readStruct<tcp_info>(info);
            return TcpSocketCounters{msg.idiag_inode, tcp.tcpi_bytes_received, tcp.tcpi_bytes_acked};
        }
        attrs = attrs.subspan(std::min(align4(attr.nla_len), attrs.size()));
    }
    return std::nullopt;
}

class NetlinkSocket {
public:
    NetlinkSocket() : fd_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG))
    {
        if (fd_ < 0)
            return;
        // A kernel that never answers must not hold the sampler forever.
        timeval timeout{2, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~NetlinkSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

bool dumpFamily(uint8_t family, uint32_t sequence, std::vector<TcpSocketCounters>& out)
{
    NetlinkSocket socket;
    if (socket.fd() < 0)
        return false;
    const auto request = encodeTcpDumpRequest(family, sequence);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(socket.fd(), request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel)
        != static_cast<ssize_t>(request.size()))
        return false;
    std::vector<uint8_t> buffer(64 * 1024);
    for (;;) {
        sockaddr_nl from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(socket.fd(), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            return false;
        if (from.nl_pid != 0)
            continue; // only the kernel answers this request
        auto batch = parseSockDiagReply(std::span(buffer.data(), static_cast<size_t>(n)), sequence);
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
    nlmsghdr header{};
    header.nlmsg_len = NLMSG_LENGTH(sizeof(inet_diag_req_v2));
    header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header.nlmsg_seq = sequence;

    inet_diag_req_v2 request{};
    request.sdiag_family = family;
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    request.idiag_states = everyStateButListenAndTimeWait;

    std::vector<uint8_t> bytes(header.nlmsg_len);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + NLMSG_HDRLEN, &request, sizeof request);
    return bytes;
}

SockDiagBatch parseSockDiagReply(std::span<const uint8_t> datagram, uint32_t sequence)
{
    SockDiagBatch batch;
    while (datagram.size() >= sizeof(nlmsghdr)) {
        const auto header = readStruct<nlmsghdr>(datagram);
        if (header.nlmsg_len < NLMSG_HDRLEN || header.nlmsg_len > datagram.size()) {
            batch.failed = true;
            return batch;
        }
        const auto payload = datagram.subspan(NLMSG_HDRLEN, header.nlmsg_len - NLMSG_HDRLEN);
        if (header.nlmsg_seq == sequence) {
            if (header.nlmsg_type == NLMSG_DONE) {
                batch.done = true;
                return batch;
            }
            if (header.nlmsg_type == NLMSG_ERROR) {
                batch.failed = true;
                return batch;
            }
            if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY)
                if (auto counters = parseDiagMessage(payload))
                    batch.sockets.push_back(*counters);
        }
        datagram = datagram.subspan(std::min(NLMSG_ALIGN(header.nlmsg_len), static_cast<unsigned>(datagram.size())));
    }
    return batch;
}

std::optional<std::vector<TcpSocketCounters>> NetlinkSockDiag::tcpSockets()
{
    std::vector<TcpSocketCounters> sockets;
    if (!dumpFamily(AF_INET, 1, sockets) || !dumpFamily(AF_INET6, 2, sockets))
        return std::nullopt;
    return sockets;
}

} // namespace orvane::sys
