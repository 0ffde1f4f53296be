/*
 * Tests waiting for a bus to give a first sign of life, using real Unix sockets. BusSocketFile
 * listens from construction but serves nobody until answer() starts its thread, so a test can hold
 * a client in the hung state and release it later. RunningWait runs BusAnswerWait on another
 * thread, so the test can check that it is still blocked, cancel it or collect its result. A run
 * yields true for an answer and false for a cancel, a hang-up or an address that leads to no bus.
 */
#include "core/linux/BusAnswer.h"

#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace orvane::sys {
namespace {

using namespace std::chrono_literals;

TEST(BusSocketsTest, EntriesOfAnAddress)
{
    const BusSocket path{.name = "/run/dbus/system_bus_socket"};
    struct Case {
        const char* address;
        std::vector<std::optional<BusSocket>> sockets;
    } cases[] = {
        {"unix:path=/run/dbus/system_bus_socket", {path}},
        {"unix:path=/run/dbus/system_bus_socket,guid=0123abcd", {path}},
        {"unix:abstract=/tmp/dbus-AbC,guid=0123", {BusSocket{.name = "/tmp/dbus-AbC", .abstract = true}}},
        {"unix:path=/tmp/a%20b%2c%3B", {BusSocket{.name = "/tmp/a b,;"}}},
        {"unix:path=/a;;unix:path=/b;", {BusSocket{.name = "/a"}, BusSocket{.name = "/b"}}},
        {"tcp:host=127.0.0.1,port=9;unix:path=/b", {std::nullopt, BusSocket{.name = "/b"}}},
        {"unix:runtime=yes", {std::nullopt}},
        {"unix:path=/a b", {std::nullopt}},
        {"unix:path=/a%2", {std::nullopt}},
        {"unix:path=/a%zz", {std::nullopt}},
        {"unix:path=", {std::nullopt}},
        {"unix:path=/a,abstract=/b", {std::nullopt}},
        {"unix:path", {std::nullopt}},
        {"/run/dbus/system_bus_socket", {std::nullopt}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(busSockets(c.address), c.sockets) << c.address;
}

TEST(BusSocketsTest, TheSystemBusFromTheEnvironmentOrTheUsualSocket)
{
    {
        const test::ScopedEnv unset("DBUS_SYSTEM_BUS_ADDRESS", std::nullopt);
        EXPECT_EQ(systemBusAddress(), "unix:path=/var/run/dbus/system_bus_socket");
    }
    const test::ScopedEnv set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/tmp/bus");
    EXPECT_EQ(systemBusAddress(), "unix:path=/tmp/bus");
}

// A Unix socket in a temporary folder that takes connections into its queue and accepts
// none until told to answer: then it accepts each, keeps what the client sent first and
// replies (or hangs up, when `hangUp`).
class BusSocketFile {
public:
    // path_ is built from tree_, so tree_ has to stay declared before it.
    explicit BusSocketFile(int backlog = 16) : path_(tree_.root().at("/bus").string())
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy() adds no terminator; the zeroed address and the one byte held back provide it.
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(fd_, backlog);
    }
    ~BusSocketFile()
    {
        ::shutdown(fd_, SHUT_RDWR); // ends a waiting accept()
        // No thread exists if answer() was never called, and joining then would throw. The join
        // comes before the close of fd_, so the thread never calls accept() on a descriptor that
        // is already closed.
        if (server_.joinable())
            server_.join();
        for (const int client : clients_)
            ::close(client);
        ::close(fd_);
    }

    std::string address() const { return "unix:path=" + path_; }

    // Connects a client of the test's own that nobody accepts yet, filling the queue; it says
    // a word, so that answering it does not wait.
    void queueClient()
    {
        // Non-blocking, so connecting to a queue that is already full returns at once instead of
        // hanging the test.
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::send(client, "x", 1, MSG_NOSIGNAL);
        clients_.push_back(client);
    }

    // Call this at most once per object: assigning to server_ while it still holds a running
    // thread ends the program.
    void answer(bool hangUp = false)
    {
        server_ = std::thread([this, hangUp] {
            for (;;) {
                // Clients are served one after another, in queue order, and the loop ends only
                // when accept() fails.
                const int peer = ::accept(fd_, nullptr, nullptr);
                if (peer < 0)
                    return;
                char first[16];
                const ssize_t got = ::recv(peer, first, sizeof first, 0);
                // Keeps the first bytes received from any client and ignores later ones. The check
                // for a positive count also keeps a failed recv, -1, from becoming a huge size.
                if (got > 0 && heard_.empty())
                    heard_.assign(first, static_cast<size_t>(got));
                // The reply turns the login down, yet it still counts as an answer: the wait asks
                // only whether the bus responds.
                if (!hangUp)
                    ::send(peer, "REJECTED EXTERNAL\r\n", 19, MSG_NOSIGNAL);
                ::close(peer);
                // Counted after the reply is sent, so a client may have its answer a moment before
                // the count rises.
                ++accepted_;
            }
        });
    }

    int accepted() const { return accepted_; }
    // Read only after the answer thread has served a client.
    const std::string& heard() const { return heard_; }

private:
    test::TempTree tree_;
    std::string path_;
    int fd_;
    std::vector<int> clients_;
    std::thread server_;
    std::string heard_;
    // Atomic because the test thread reads it while the server thread may still be counting;
    // heard_ has no such protection.
    std::atomic<int> accepted_{0};
};

// Runs a wait on its own thread; the future tells how it ended.
struct RunningWait {
    // The run starts during construction, so wait must be declared before ended. Destruction goes
    // the other way: ended blocks until run() returns, while wait still exists.
    explicit RunningWait(std::string address)
        : wait(std::move(address)), ended(std::async(std::launch::async, [this] { return wait.run(); }))
    {
    }
    ~RunningWait() { wait.cancel(); } // the future then waits for the run to end
    // Only looks at the state, so it can be asked repeatedly; get() on the future works once.
    bool endsWithin(std::chrono::milliseconds limit) const { return ended.wait_for(limit) == std::future_status::ready; }

    BusAnswerWait wait;
    std::future<bool> ended;
};

TEST(BusAnswerWaitTest, ABusThatAnswersAtOnce)
{
    BusSocketFile bus;
    bus.answer();
    RunningWait running(bus.address());
    ASSERT_TRUE(running.endsWithin(5s));
    EXPECT_TRUE(running.ended.get());
    // The client opens with a zero byte and then AUTH. The explicit length 5 is needed because the
    // literal starts with a zero and would otherwise read as empty.
    EXPECT_EQ(bus.heard().substr(0, 5), std::string("\0AUTH", 5));
}

TEST(BusAnswerWaitTest, AHungBusHoldsTheWaitUntilItAnswers)
{
    // Taken into the queue and never answered; or refused for now, the queue being full.
    for (const bool fullQueue : {false, true}) {
        // On Linux a backlog of 0 still admits one connection, so the single queued client fills
        // the queue and the wait has to keep trying to connect.
        BusSocketFile bus(fullQueue ? 0 : 16);
        if (fullQueue)
            bus.queueClient();
        RunningWait running(bus.address());
        EXPECT_FALSE(running.endsWithin(300ms)) << fullQueue;
        // In the full case the queued client is served first, which frees the place the wait
        // needs.
        bus.answer();
        ASSERT_TRUE(running.endsWithin(5s)) << fullQueue;
        EXPECT_TRUE(running.ended.get()) << fullQueue;
    }
}

TEST(BusAnswerWaitTest, ACancelFreesAWaitOnAHungBus)
{
    // answer() is never called here, so only the cancel can end the run.
    BusSocketFile bus;
    RunningWait running(bus.address());
    EXPECT_FALSE(running.endsWithin(200ms));
    running.wait.cancel();
    ASSERT_TRUE(running.endsWithin(5s));
    EXPECT_FALSE(running.ended.get());
}

TEST(BusAnswerWaitTest, UnansweredEnds)
{
    BusSocketFile hangsUp;
    hangsUp.answer(true);
    BusSocketFile answering;
    answering.answer();
    // An entry of another transport ends the wait even though a working socket follows it; the
    // count of 0 at the end shows that socket was not tried.
    struct Case {
        const char* name;
        std::string address;
    } cases[] = {
        {"no socket", "unix:path=/nonexistent/bus"},
        {"hangs up", hangsUp.address()},
        {"another transport comes first", "tcp:host=127.0.0.1,port=9;" + answering.address()},
        {"malformed", "unix:path=/a b"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        RunningWait running(c.address);
        ASSERT_TRUE(running.endsWithin(5s)) << c.name;
        EXPECT_FALSE(running.ended.get()) << c.name;
    }
    EXPECT_EQ(answering.accepted(), 0);
}

TEST(BusAnswerWaitTest, TheFirstSocketThatTakesTheConnection)
{
    BusSocketFile bus;
    bus.answer();
    // Unlike a foreign transport, a Unix socket that cannot be reached is skipped and the next
    // entry is tried.
    RunningWait running("unix:path=/nonexistent/bus;" + bus.address());
    ASSERT_TRUE(running.endsWithin(5s));
    EXPECT_TRUE(running.ended.get());
}

TEST(BusAnswerWaitTest, CancelledBeforeRunning)
{
    BusSocketFile bus;
    bus.answer();
    // Runs on the test's own thread. The bus would answer, so a false result shows that the
    // earlier cancel was remembered, and the second cancel changes nothing.
    BusAnswerWait wait(bus.address());
    wait.cancel();
    wait.cancel();
    EXPECT_FALSE(wait.run());
}

} // namespace
} // namespace orvane::sys
