/*
 * Tests LatencyProbe with scripted connections first and real loopback sockets afterwards. A probe
 * works on its own threads, so the scripted parts report what happens to a shared Log, and the
 * test waits there until the connection has been destroyed before it looks at the results.
 * Whatever the order of connecting, failing and timing out, the callback must run exactly once.
 */
#include "core/sampling/LatencyProbe.h"

#include "support/FakeClock.h"
#include "support/LoopbackListener.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace orvane {
namespace {

using namespace std::chrono_literals;

enum class Behaviour { readyAfterDelay, fail, hang };

// What one scripted probe went through, filled in by its threads.
struct Log {
    // Guards the fields changed through note; the condition variable serves both the waiting test
    // and a hanging connection.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::optional<double>> results;
    int cancels = 0;
    bool connectionGone = false;
    std::string host;
    uint16_t port = 0;

    // Notifies under the lock: the waiting test may destroy the log as soon as it sees the change.
    void note(const std::function<void()>& change)
    {
        std::lock_guard guard(lock);
        change();
        changed.notify_all();
    }
};

class ScriptedConnection final : public sys::TcpConnection {
public:
    ScriptedConnection(Behaviour behaviour, test::FakeClock& clock, Log& log)
        : behaviour_(behaviour), clock_(clock), log_(log)
    {
    }
    // Destruction is the signal that nobody holds the connection any more, which is what the test
    // waits for.
    ~ScriptedConnection() override { log_.note([&] { log_.connectionGone = true; }); }

    void run(const std::function<void(sys::ConnectionState)>& onState) override
    {
        switch (behaviour_) {
        case Behaviour::readyAfterDelay:
            // The clock moves 23.5 ms before the state is reported, so the expected latency is
            // exact and no real time is spent.
            clock_.mono += 23500us;
            clock_.wallTime -= 1h; // a wall-clock change must not show in the latency
            onState(sys::ConnectionState::ready);
            return;
        case Behaviour::fail:
            onState(sys::ConnectionState::failed);
            return;
        case Behaviour::hang: {
            std::unique_lock guard(log_.lock);
            // Blocks until cancel is called. The condition is checked before sleeping, so a cancel
            // that came first is not missed.
            log_.changed.wait(guard, [&] { return log_.cancels > 0; });
            return;
        }
        }
    }
    // Counts calls instead of setting a flag, as the connection may be cancelled more than once;
    // the tests ask for at least one.
    void cancel() override { log_.note([&] { ++log_.cancels; }); }

private:
    Behaviour behaviour_;
    test::FakeClock& clock_;
    Log& log_;
};

class ScriptedConnect final : public sys::TcpConnect {
public:
    ScriptedConnect(Behaviour behaviour, test::FakeClock& clock, Log& log)
        : behaviour_(behaviour), clock_(clock), log_(log)
    {
    }
    std::unique_ptr<sys::TcpConnection> open(const std::string& host, uint16_t port) const override
    {
        log_.host = host;
        log_.port = port;
        return std::make_unique<ScriptedConnection>(behaviour_, clock_, log_);
    }

private:
    Behaviour behaviour_;
    test::FakeClock& clock_;
    Log& log_;
};

// Runs one probe and waits until both of its threads have let go of the connection.
void probe(Behaviour behaviour, std::chrono::duration<double> timeout, Log& log)
{
    // The clock, the connect object and the log are used by reference from the probe's threads, so
    // this function must not return before the connection is gone.
    test::FakeClock clock;
    ScriptedConnect connect(behaviour, clock, log);
    // The LatencyProbe is a temporary that ends with this statement, while the measurement it
    // started goes on and reports through the callback.
    LatencyProbe(connect, clock).measureLatency({"192.0.2.9", 8443, timeout}, [&log](std::optional<double> ms) {
        log.note([&] { log.results.push_back(ms); });
    });
    std::unique_lock guard(log.lock);
    ASSERT_TRUE(log.changed.wait_for(guard, 30s, [&] { return log.connectionGone; })) << "the probe never ended";
}

TEST(LatencyProbeTest, ReadyConnectionGivesTheMonotonicTimeSinceTheStart)
{
    Log log;
    // The time-out of an hour is far beyond the 30 s that the helper waits, so the test fails if a
    // finished probe lingers until its time-out.
    probe(Behaviour::readyAfterDelay, 3600s, log);
    ASSERT_EQ(log.results.size(), 1u);
    ASSERT_TRUE(log.results[0]);
    EXPECT_NEAR(*log.results[0], 23.5, 1e-9);
    EXPECT_GE(log.cancels, 1) << "the connection is always cancelled";
    EXPECT_EQ(log.host, "192.0.2.9");
    EXPECT_EQ(log.port, 8443);
}

TEST(LatencyProbeTest, FailureAnswersAtOnceWithoutWaitingForTheTimeOut)
{
    Log log;
    probe(Behaviour::fail, 3600s, log);
    EXPECT_EQ(log.results, (std::vector<std::optional<double>>{std::nullopt}));
    EXPECT_GE(log.cancels, 1);
}

TEST(LatencyProbeTest, NoAnswerEndsAtTheTimeOut)
{
    Log log;
    // Here only the time-out can end the probe: the connection reports no state until it is
    // cancelled.
    probe(Behaviour::hang, 20ms, log);
    EXPECT_EQ(log.results, (std::vector<std::optional<double>>{std::nullopt}));
    EXPECT_GE(log.cancels, 1);
}

TEST(LatencyProbeTest, ReadyAndTimeOutRacingCompleteOnce)
{
    for (int round = 0; round < 100; ++round) {
        Log log;
        // With a time-out of zero both sides try to answer at about the same moment. Rounds
        // alternate between success and failure, and only the number of results is checked, since
        // either side may win.
        probe(round % 2 == 0 ? Behaviour::readyAfterDelay : Behaviour::fail, 0s, log);
        EXPECT_EQ(log.results.size(), 1u) << "round " << round;
    }
}

TEST(LatencyProbeTest, DefaultTargetIsThePublicResolverOnHttps)
{
    const LatencyTarget target;
    EXPECT_EQ(target.host, "1.1.1.1");
    EXPECT_EQ(target.port, 443);
    EXPECT_EQ(target.timeout, 3s);
}

TEST(OnceTest, OnlyTheFirstClaimSucceeds)
{
    Once once;
    EXPECT_TRUE(once.claim());
    EXPECT_FALSE(once.claim());
    EXPECT_FALSE(once.claim());
}

std::optional<double> liveProbe(uint16_t port, std::chrono::duration<double> timeout)
{
    // Shared because a promise cannot be copied, while a std::function needs a callable that can.
    // It also keeps the promise alive if the wait below gives up. A second answer would make
    // set_value throw.
    auto result = std::make_shared<std::promise<std::optional<double>>>();
    auto answer = result->get_future();
    LatencyProbe().measureLatency({"127.0.0.1", port, timeout},
                                  [result](std::optional<double> ms) { result->set_value(ms); });
    EXPECT_EQ(answer.wait_for(30s), std::future_status::ready);
    return answer.get();
}

TEST(LatencyProbeLoopbackTest, AListenerGivesALatency)
{
    test::LoopbackSocket server;
    server.listen(8);
    const auto latency = liveProbe(server.port(), 3s);
    ASSERT_TRUE(latency);
    EXPECT_GE(*latency, 0);
}

TEST(LatencyProbeLoopbackTest, AClosedPortGivesNone)
{
    // This socket is never told to listen, so a connection to its port finds nobody to accept it.
    test::LoopbackSocket bound;
    EXPECT_EQ(liveProbe(bound.port(), 3s), std::nullopt);
}

TEST(LatencyProbeLoopbackTest, AFullBacklogGivesNoneAfterTheTimeOut)
{
    test::LoopbackSocket server;
    // With no room in the backlog the attempt stays unanswered, so the 200 ms time-out has to end
    // it.
    ASSERT_TRUE(server.listenWithFullBacklog());
    EXPECT_EQ(liveProbe(server.port(), 200ms), std::nullopt);
}

} // namespace
} // namespace orvane
