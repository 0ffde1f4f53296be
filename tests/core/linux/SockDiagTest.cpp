/*
 * Checks the reading of TCP byte counters over the kernel's sock_diag netlink interface. The first
 * tests compare encoded requests field by field. The next ones build kernel answers with
 * socketMessage and errorMessage, parse them, and compare the result with what counters makes from
 * the same inode. The live tests open real loopback connections, find them in a dump, and look
 * them up again by the ids that the dump returned.
 */
#include "core/linux/SockDiag.h"

#include "tests/support/LoopbackListener.h"
#include "tests/support/NetlinkDatagrams.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace orvane::sys {
namespace {

using test::append;
using test::appendAttribute;
using test::join;
using test::LoopbackPair;
using test::message;
using test::truncated;

// The kernel's own numbers for TCP states. They are also bit positions in the state mask of a dump
// request.
constexpr uint8_t established = 1, timeWait = 6, listening = 10;

// A socket as the kernel describes it: inet_diag_msg, then INET_DIAG_INFO holding a tcp_info
// of `infoSize` bytes (232 in older headers, 280 on newer kernels) with the byte counters set.
// Its ends and cookie are made from its inode, so that each socket has its own.
struct KernelSocket {
    // The order of the fields matters, because many cases fill them by position: {10, 3000, 4000}
    // is inode 10 with 3000 bytes received and 4000 acknowledged.
    uint32_t inode = 0;
    uint64_t received = 0;
    uint64_t acked = 0;
    uint8_t state = established;
    size_t infoSize = 280;
};

inet_diag_sockid kernelIdOf(uint32_t inode)
{
    inet_diag_sockid id{};
    id.idiag_sport = htons(static_cast<uint16_t>(40000 + inode % 1000));
    id.idiag_dport = htons(443);
    id.idiag_src[0] = htonl(0x7F000001);
    id.idiag_dst[0] = htonl(0x0A000000 + inode);
    id.idiag_cookie[0] = inode * 7;
    return id;
}

// The type is a parameter because an answer carries the type of its request: the request for both
// families is answered with TCPDIAG_GETSOCK.
std::vector<uint8_t> socketMessage(uint32_t sequence, const KernelSocket& socket, uint16_t type = SOCK_DIAG_BY_FAMILY)
{
    inet_diag_msg msg{};
    msg.idiag_family = AF_INET;
    msg.idiag_state = socket.state;
    msg.idiag_inode = socket.inode;
    msg.id = kernelIdOf(socket.inode);
    std::vector<uint8_t> payload;
    append(payload, &msg, sizeof msg);
    // Placed before INET_DIAG_INFO so that the parser has to step over an attribute it does not
    // want.
    std::vector<uint8_t> meminfo(16, 0);
    appendAttribute(payload, INET_DIAG_MEMINFO, meminfo.data(), meminfo.size());
    std::vector<uint8_t> info(socket.infoSize, 0);
    // tcpi_bytes_acked and tcpi_bytes_received sit at 120 and 128 in every kernel's tcp_info.
    if (socket.infoSize >= 136) {
        // Both counters fit only from 136 bytes on, as the second one ends at 128 + 8. A shorter
        // info, such as the 104 bytes of one case, carries neither.
        std::memcpy(info.data() + 120, &socket.acked, 8);
        std::memcpy(info.data() + 128, &socket.received, 8);
    }
    appendAttribute(payload, INET_DIAG_INFO, info.data(), info.size());
    return message(type, sequence, payload);
}

// What the reader makes of socketMessage's socket.
TcpSocketCounters counters(uint32_t inode, uint64_t received, uint64_t acked)
{
    // Ports and addresses are copied without swapping, as the reader keeps them in network order.
    // An IPv4 address fills only the first of the four words, and the rest must be zero for the
    // comparison to hold.
    const auto id = kernelIdOf(inode);
    return {.inode = inode,
            .bytesReceived = received,
            .bytesAcked = acked,
            .id = {.family = AF_INET,
                   .sourcePort = id.idiag_sport,
                   .destinationPort = id.idiag_dport,
                   .source = {id.idiag_src[0], 0, 0, 0},
                   .destination = {id.idiag_dst[0], 0, 0, 0},
                   .interface = 0,
                   .cookie = {id.idiag_cookie[0], 0}}};
}

// Netlink carries an error as a negative errno, so ENOMEM is passed in positive and negated here.
std::vector<uint8_t> errorMessage(uint32_t sequence, int error)
{
    nlmsgerr body{};
    body.error = -error;
    std::vector<uint8_t> payload;
    append(payload, &body, sizeof body);
    return message(NLMSG_ERROR, sequence, payload);
}

TEST(SockDiag, requestAsksForEveryTcpSocketButListeningAndTimeWait)
{
    const auto request = encodeTcpDumpRequest(AF_INET6, 9);
    ASSERT_EQ(request.size(), NLMSG_LENGTH(sizeof(inet_diag_req_v2)));
    nlmsghdr header;
    // Copied out instead of cast, since a byte vector holds no nlmsghdr object to point at.
    std::memcpy(&header, request.data(), sizeof header);
    EXPECT_EQ(header.nlmsg_type, SOCK_DIAG_BY_FAMILY);
    EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST | NLM_F_DUMP);
    EXPECT_EQ(header.nlmsg_seq, 9u);
    inet_diag_req_v2 req;
    std::memcpy(&req, request.data() + NLMSG_HDRLEN, sizeof req);
    EXPECT_EQ(req.sdiag_family, AF_INET6);
    EXPECT_EQ(req.sdiag_protocol, IPPROTO_TCP);
    // Extension n is asked for by bit n - 1, so INET_DIAG_INFO, which is 2, becomes the value 2.
    EXPECT_EQ(req.idiag_ext, 1 << (INET_DIAG_INFO - 1));
    // 0xFFE has the bits of states 1 to 11. Without bit 10 (listening) and bit 6 (TIME_WAIT) it
    // becomes 0xBBE.
    EXPECT_EQ(req.idiag_states, 0xFFEu & ~(1u << 10) & ~(1u << 6));
}

// Uses the older inet_diag_req, which has no protocol field: the message type TCPDIAG_GETSOCK
// already means TCP. AF_UNSPEC is what spares a second dump for the other family.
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

TEST(SockDiag, lookupRequestAsksForOneSocketByItsWholeId)
{
    // Every number differs from the others, so two fields swapped by the encoder would be noticed.
    const TcpSocketId id{.family = AF_INET6,
                         .sourcePort = 0x1234,
                         .destinationPort = 0x5678,
                         .source = {1, 2, 3, 4},
                         .destination = {5, 6, 7, 8},
                         .interface = 9,
                         .cookie = {10, 11}};
    const auto request = encodeTcpLookupRequest(id, 33);
    ASSERT_EQ(request.size(), NLMSG_LENGTH(sizeof(inet_diag_req_v2)));
    nlmsghdr header;
    std::memcpy(&header, request.data(), sizeof header);
    EXPECT_EQ(header.nlmsg_type, SOCK_DIAG_BY_FAMILY);
    // Without NLM_F_DUMP, since the whole id names a single socket.
    EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST);
    EXPECT_EQ(header.nlmsg_seq, 33u);
    inet_diag_req_v2 req;
    std::memcpy(&req, request.data() + NLMSG_HDRLEN, sizeof req);
    EXPECT_EQ(req.sdiag_family, AF_INET6);
    EXPECT_EQ(req.sdiag_protocol, IPPROTO_TCP);
    EXPECT_EQ(req.idiag_ext, 1 << (INET_DIAG_INFO - 1));
    // The same value as in the id: ports are already in network order and must not be swapped
    // again.
    EXPECT_EQ(req.id.idiag_sport, 0x1234);
    EXPECT_EQ(req.id.idiag_dport, 0x5678);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(req.id.idiag_src), std::end(req.id.idiag_src)), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<uint32_t>(std::begin(req.id.idiag_dst), std::end(req.id.idiag_dst)), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(req.id.idiag_if, 9u);
    EXPECT_EQ(req.id.idiag_cookie[0], 10u);
    EXPECT_EQ(req.id.idiag_cookie[1], 11u);
}

TEST(SockDiag, readsCountersOfEachSocket)
{
    // NLMSG_DONE carries a four-byte status, zero here for a dump that ended well.
    const std::vector<uint8_t> done = message(NLMSG_DONE, 1, {0, 0, 0, 0});
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        std::vector<TcpSocketCounters> sockets;
        bool done;
        bool failed;
    };
    // Sockets read before an error or the end of the dump are kept, and failed is reported beside
    // them. Missing byte counters read as 0 and do not drop the socket, and neither does an inode
    // of 0. Listening sockets and answers with another sequence are passed over without being
    // failures. The truncated message still claims 392 bytes in its header (16 + 72 + 20 + 284),
    // more than is there, so nothing is taken from it.
    const std::vector<Case> cases = {
        {"two sockets", join({socketMessage(1, {10, 3000, 4000}), socketMessage(1, {11, 1, 2})}),
         {counters(10, 3000, 4000), counters(11, 1, 2)}, false, false},
        {"answer to the request for both families", socketMessage(1, {12, 7, 8}, TCPDIAG_GETSOCK), {counters(12, 7, 8)}, false, false},
        {"then done", join({socketMessage(1, {10, 5, 6}), done}), {counters(10, 5, 6)}, true, false},
        {"older kernel's shorter tcp_info", socketMessage(1, {.inode = 10, .received = 5, .acked = 6, .infoSize = 232}),
         {counters(10, 5, 6)}, false, false},
        {"kernel without byte counters", socketMessage(1, {.inode = 10, .received = 5, .acked = 6, .infoSize = 104}),
         {counters(10, 0, 0)}, false, false},
        {"closing, no inode", socketMessage(1, {0, 5, 6}), {counters(0, 5, 6)}, false, false},
        {"listening", socketMessage(1, {.inode = 10, .state = listening}), {}, false, false},
        {"another request's answer", socketMessage(2, {10, 5, 6}), {}, false, false},
        {"error", join({socketMessage(1, {10, 5, 6}), errorMessage(1, ENOMEM)}), {counters(10, 5, 6)}, false, true},
        {"length beyond the datagram", truncated(socketMessage(1, {10, 5, 6}), 200), {}, false, true},
        {"empty", {}, {}, false, false},
    };
    for (const auto& c : cases) {
        const auto batch = parseSockDiagReply(c.datagram, 1);
        EXPECT_EQ(batch.sockets, c.sockets) << c.what;
        EXPECT_EQ(batch.done, c.done) << c.what;
        EXPECT_EQ(batch.failed, c.failed) << c.what;
    }
}

// The answers to lookups 3 to 5.
TEST(SockDiag, readsAnswersToLookups)
{
    // answered counts the lookups that are settled, found or not, so it can be larger than the
    // number of sockets.
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        std::vector<TcpSocketCounters> sockets;
        size_t answered;
        bool malformed;
    };
    // With one of three sockets gone, two are returned but three are answered, as ENOENT settles a
    // lookup too. A socket in TIME_WAIT is also settled without being returned; the closing one
    // has no inode either, so it is the state that decides. Sequences 2 and 6 lie just outside the
    // range and count for nothing. A message cut short is not counted, while the one before it
    // stays.
    const std::vector<Case> cases = {
        {"found", socketMessage(3, {10, 1, 2}), {counters(10, 1, 2)}, 1, false},
        {"three at once, one gone", join({socketMessage(3, {10, 1, 2}), errorMessage(4, ENOENT), socketMessage(5, {12, 3, 4})}),
         {counters(10, 1, 2), counters(12, 3, 4)}, 3, false},
        {"now in TIME_WAIT", socketMessage(4, {.inode = 0, .state = timeWait}), {}, 1, false},
        {"closing, no inode", socketMessage(4, {0, 5, 6}), {counters(0, 5, 6)}, 1, false},
        {"answers to other lookups", join({socketMessage(2, {10, 1, 2}), errorMessage(6, ENOENT)}), {}, 0, false},
        {"cut short", join({socketMessage(3, {10, 1, 2}), truncated(socketMessage(4, {11, 1, 2}), 100)}), {counters(10, 1, 2)}, 1, true},
        {"empty", {}, {}, 0, false},
    };
    for (const auto& c : cases) {
        // Both ends of the range are included: the error for 4 and the socket for 5 are counted.
        const auto answers = parseSockDiagAnswers(c.datagram, 3, 5);
        EXPECT_EQ(answers.sockets, c.sockets) << c.what;
        EXPECT_EQ(answers.answered, c.answered) << c.what;
        EXPECT_EQ(answers.malformed, c.malformed) << c.what;
    }
}

TEST(SockDiagLive, dumpsWithoutFailing)
{
    NetlinkSockDiag sockDiag;
    EXPECT_TRUE(sockDiag.tcpSockets().has_value());
}

TEST(SockDiagLive, oneDumpHoldsBothFamilies)
{
    // Both pairs have to stay open until the dump is done, or their sockets would not be listed.
    const LoopbackPair v4(AF_INET), v6(AF_INET6);
    ASSERT_NE(v4.inode(), 0u);
    NetlinkSockDiag sockDiag;
    const auto sockets = sockDiag.tcpSockets();
    ASSERT_TRUE(sockets.has_value());
    const auto listed = [&](uint64_t inode) {
        return std::any_of(sockets->begin(), sockets->end(), [&](const TcpSocketCounters& s) { return s.inode == inode; });
    };
    EXPECT_TRUE(listed(v4.inode()));
    // The IPv6 pair is optional: an inode of 0 means that there is no socket to look for.
    if (v6.inode() != 0) {
        EXPECT_TRUE(listed(v6.inode()));
    }
}

// More sockets than one batch of lookups, found by id after a dump; one reset since, and one
// asked for with another cookie (a later socket on the same ends), are not found.
TEST(SockDiagLive, looksUpSocketsOneByOne)
{
    constexpr size_t count = 40;
    // Held to the end of the test, so that the connections stay established through the dump and
    // both rounds of lookups.
    std::vector<std::unique_ptr<LoopbackPair>> pairs;
    std::vector<uint64_t> inodes;
    for (size_t i = 0; i < count; ++i) {
        pairs.push_back(std::make_unique<LoopbackPair>(AF_INET));
        inodes.push_back(pairs.back()->inode());
        ASSERT_NE(inodes.back(), 0u);
    }
    NetlinkSockDiag sockDiag;
    const auto dumped = sockDiag.tcpSockets();
    ASSERT_TRUE(dumped.has_value());
    std::vector<TcpSocketId> ids;
    for (const uint64_t inode : inodes) {
        // The inode only serves to find the socket in the dump; the lookups need the id with the
        // cookie that the kernel reported.
        const auto socket = std::find_if(dumped->begin(), dumped->end(), [&](const TcpSocketCounters& s) { return s.inode == inode; });
        ASSERT_NE(socket, dumped->end());
        ids.push_back(socket->id);
    }
    const auto inodesOf = [](const std::vector<TcpSocketCounters>& sockets) {
        std::vector<uint64_t> found;
        for (const auto& socket : sockets)
            found.push_back(socket.inode);
        return found;
    };

    const auto found = sockDiag.tcpSocketsById(ids);
    ASSERT_TRUE(found.has_value());
    // Comparing whole vectors also fixes the order: the sockets come back in the order of the ids,
    // across batches.
    EXPECT_EQ(inodesOf(*found), inodes);

    // A linger time of zero makes close reset the connection instead of shutting it down in order,
    // so no end lingers in a closing state where a lookup could still find it.
    const linger reset{.l_onoff = 1, .l_linger = 0};
    ASSERT_EQ(::setsockopt(pairs[0]->client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    ::close(std::exchange(pairs[0]->client, -1));
    // Flipping the lowest bit always gives a different cookie, whatever the kernel chose.
    ids[1].cookie[0] ^= 1;
    const auto afterwards = sockDiag.tcpSocketsById(ids);
    ASSERT_TRUE(afterwards.has_value());
    // The first two are absent and the other 38 still arrive in order, so a lookup that finds
    // nothing does not fail the call.
    EXPECT_EQ(inodesOf(*afterwards), std::vector<uint64_t>(inodes.begin() + 2, inodes.end()));
}

} // namespace
} // namespace orvane::sys
