/*
 * Checks single TCP connection attempts against loopback sockets that accept, refuse or stay
 * silent. open only prepares an attempt; run carries it out, blocking its thread, and reports at
 * most one state, while cancel ends it from another thread.
 */
#include "core/linux/TcpConnect.h"

#include "support/LoopbackListener.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace orvane::sys {
namespace {

using namespace std::chrono_literals;

// Runs one attempt on its own thread, cancelling it after `cancelAfter` when it is still running.
std::optional<ConnectionState> attempt(uint16_t port, std::chrono::milliseconds cancelAfter = 10s)
{
    auto connection = SystemTcpConnect::instance().open("127.0.0.1", port);
    std::optional<ConnectionState> reported; // read only after the runner has finished
    std::atomic<int> reports{0};
    std::thread runner([&] {
        connection->run([&](ConnectionState state) {
            reported = state;
            ++reports;
        });
    });
    // Polls until a report or the deadline, so a quick outcome does not cost the whole wait.
    const auto deadline = std::chrono::steady_clock::now() + cancelAfter;
    while (reports == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // Also called when the attempt has already reported, so it must be harmless then. For one
    // still waiting it is what lets run return and the join finish.
    connection->cancel();
    runner.join();
    EXPECT_LE(reports, 1);
    return reported;
}

TEST(TcpConnectLoopbackTest, AListenerIsReady)
{
    test::LoopbackSocket server;
    server.listen(8);
    EXPECT_EQ(attempt(server.port()), ConnectionState::ready);
}

TEST(TcpConnectLoopbackTest, APortWithoutListenerFails)
{
    // Bound but not listening: the port is held so that no other program can listen on it.
    test::LoopbackSocket bound;
    EXPECT_EQ(attempt(bound.port()), ConnectionState::failed);
}

TEST(TcpConnectLoopbackTest, AFullBacklogGivesNoAnswerUntilCancelled)
{
    test::LoopbackSocket server;
    ASSERT_TRUE(server.listenWithFullBacklog());
    // Neither ready nor failed may be reported, since a full backlog leaves the attempt waiting.
    EXPECT_EQ(attempt(server.port(), 300ms), std::nullopt);
}

TEST(TcpConnectLoopbackTest, CancelledBeforeRunningReportsNothing)
{
    test::LoopbackSocket server;
    server.listen(8);
    auto connection = SystemTcpConnect::instance().open("127.0.0.1", server.port());
    // Cancelling twice must be allowed, and it must be remembered by a run that starts later. The
    // server is listening, so a forgotten cancel would show up as a report.
    connection->cancel();
    connection->cancel();
    bool reported = false;
    connection->run([&](ConnectionState) { reported = true; });
    EXPECT_FALSE(reported);
}

} // namespace
} // namespace orvane::sys
