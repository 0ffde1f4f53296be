#include "core/linux/SockDiag.h"

#include "tests/support/NetlinkDatagrams.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace orvane::sys {
namespace {

using test::append;
using test::appendAttribute;
using test::join;
using test::message;
using test::truncated;

// A socket as the kernel describes it: inet_diag_msg, then INET_DIAG_INFO holding a tcp_info
// of `infoSize` bytes (232 in older headers, 280 on newer kernels) with the byte counters set.
std::vector<uint8_t> socketMessage(uint32_t sequence, uint32_t inode, uint64_t received, uint64_t acked, size_t infoSize = 280,
                                   uint16_t type = SOCK_DIAG_BY_FAMILY)
{
    inet_diag_msg msg{};
    msg.idiag_family = AF_INET;
    msg.idiag_state = 1;
    msg.idiag_inode = inode;
    std::vector<uint8_t> payload;
    append(payload, &msg, sizeof msg);
    std::vector<uint8_t> meminfo(16, 0);
    appendAttribute(payload, INET_DIAG_MEMINFO, meminfo.data(), meminfo.size());
    std::vector<uint8_t> info(infoSize, 0);
    // tcpi_bytes_acked and tcpi_bytes_received sit at 120 and 128 in every kernel's tcp_info.
    if (infoSize >= 136) {
        std::memcpy(info.data() + 120, &acked, 8);
        std::memcpy(info.data() + 128, &received, 8);
    }
    appendAttribute(payload, INET_DIAG_INFO, info.data(), info.size());
    return message(type, sequence, payload);
}

TEST(SockDiag, requestAsksForEveryTcpSocketButListeningAndTimeWait)
{
    const auto request = encodeTcpDumpRequest(AF_INET6, 9);
    ASSERT_EQ(request.size(), NLMSG_LENGTH(sizeof(inet_diag_req_v2)));
    nlmsghdr header;
    std::memcpy(&header, request.data(), sizeof header);
    EXPECT_EQ(header.nlmsg_type, SOCK_DIAG_BY_FAMILY);
    EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST | NLM_F_DUMP);
    EXPECT_EQ(header.nlmsg_seq, 9u);
    inet_diag_req_v2 req;
    std::memcpy(&req, request.data() + NLMSG_HDRLEN, sizeof req);
    EXPECT_EQ(req.sdiag_family, AF_INET6);
    EXPECT_EQ(req.sdiag_protocol, IPPROTO_TCP);
    EXPECT_EQ(req.idiag_ext, 1 << (INET_DIAG_INFO - 1));
    EXPECT_EQ(req.idiag_states, 0xFFEu & ~(1u << 10) & ~(1u << 6));
}

TEST(SockDiag, oneRequestAsksForBothFamiliesAtOnce)
{
    const auto request = encodeTcpDumpRequestBothFamilies(4);
    ASSERT_EQ(request.size(), NLMSG_LENGTH(sizeof(inet_diag_req)));
    nlmsghdr header;
    std::memcpy(&header, request.data(), sizeof header);
    EXPECT_EQ(header.nlmsg_type, TCPDIAG_GETSOCK);
    EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST | NLM_F_DUMP);
    EXPECT_EQ(header.nlmsg_seq, 4u);
    inet_diag_req req;
    std::memcpy(&req, request.data() + NLMSG_HDRLEN, sizeof req);
    EXPECT_EQ(req.idiag_family, AF_UNSPEC);
    EXPECT_EQ(req.idiag_ext, 1 << (INET_DIAG_INFO - 1));
    EXPECT_EQ(req.idiag_states, 0xFFEu & ~(1u << 10) & ~(1u << 6));
}

TEST(SockDiag, readsCountersOfEachSocket)
{
    const std::vector<uint8_t> done = message(NLMSG_DONE, 1, {0, 0, 0, 0});
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        std::vector<TcpSocketCounters> sockets;
        bool done;
        bool failed;
    };
    const std::vector<Case> cases = {
        {"two sockets", join({socketMessage(1, 10, 3000, 4000), socketMessage(1, 11, 1, 2)}),
         {{10, 3000, 4000}, {11, 1, 2}}, false, false},
        {"answer to the request for both families", socketMessage(1, 12, 7, 8, 280, TCPDIAG_GETSOCK), {{12, 7, 8}}, false, false},
        {"then done", join({socketMessage(1, 10, 5, 6), done}), {{10, 5, 6}}, true, false},
        {"older kernel's shorter tcp_info", socketMessage(1, 10, 5, 6, 232), {{10, 5, 6}}, false, false},
        {"kernel without byte counters", socketMessage(1, 10, 5, 6, 104), {}, false, false},
        {"no inode", socketMessage(1, 0, 5, 6), {}, false, false},
        {"another request's answer", socketMessage(2, 10, 5, 6), {}, false, false},
        {"error", join({socketMessage(1, 10, 5, 6), message(NLMSG_ERROR, 1, std::vector<uint8_t>(20, 0))}),
         {{10, 5, 6}}, false, true},
        {"length beyond the datagram", truncated(socketMessage(1, 10, 5, 6), 200), {}, false, true},
        {"empty", {}, {}, false, false},
    };
    for (const auto& c : cases) {
        const auto batch = parseSockDiagReply(c.datagram, 1);
        EXPECT_EQ(batch.sockets, c.sockets) << c.what;
        EXPECT_EQ(batch.done, c.done) << c.what;
        EXPECT_EQ(batch.failed, c.failed) << c.what;
    }
}

TEST(SockDiagLive, dumpsWithoutFailing)
{
    NetlinkSockDiag sockDiag;
    EXPECT_TRUE(sockDiag.tcpSockets().has_value());
}

// A connected loopback pair of one family; the client's inode, or 0 when the family has no
// loopback address here.
struct LoopbackPair {
    int listener = -1, client = -1, server = -1;
    explicit LoopbackPair(int family)
    {
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET) {
            auto& v4 = reinterpret_cast<sockaddr_in&>(address);
            v4.sin_family = AF_INET;
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof v4;
        } else {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
            v6.sin6_family = AF_INET6;
            v6.sin6_addr = in6addr_loopback;
            length = sizeof v6;
        }
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0 || ::bind(listener, raw, length) != 0 || ::listen(listener, 1) != 0 || ::getsockname(listener, raw, &length) != 0)
            return;
        client = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client >= 0 && ::connect(client, raw, length) == 0)
            server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ~LoopbackPair()
    {
        for (const int fd : {listener, client, server})
            if (fd >= 0)
                ::close(fd);
    }
    uint64_t inode() const
    {
        struct stat info {};
        return server >= 0 && ::fstat(client, &info) == 0 ? info.st_ino : 0;
    }
};

TEST(SockDiagLive, oneDumpHoldsBothFamilies)
{
    const LoopbackPair v4(AF_INET), v6(AF_INET6);
    ASSERT_NE(v4.inode(), 0u);
    NetlinkSockDiag sockDiag;
    const auto sockets = sockDiag.tcpSockets();
    ASSERT_TRUE(sockets.has_value());
    const auto listed = [&](uint64_t inode) {
        return std::any_of(sockets->begin(), sockets->end(), [&](const TcpSocketCounters& s) { return s.inode == inode; });
    };
    EXPECT_TRUE(listed(v4.inode()));
    if (v6.inode() != 0) {
        EXPECT_TRUE(listed(v6.inode()));
    }
}

} // namespace
} // namespace orvane::sys
