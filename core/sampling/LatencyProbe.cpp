#include "core/sampling/LatencyProbe.h"

#include <condition_variable>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace orvane {

bool Once::claim()
{
    std::lock_guard guard(lock_);
    const bool first = !done_;
    done_ = true;
    return first;
}

namespace {

// Everything one probe shares between its connection thread and its time-out thread;
// each thread holds it, so it lives until both have finished.
struct Attempt {
    std::unique_ptr<sys::TcpConnection> connection;
    std::chrono::nanoseconds start{};
    Once once;
    LatencyProbe::Completion done;

    // Wakes the time-out thread early once the probe has completed.
    std::mutex finishedLock;
    std::condition_variable finishedSignal;
    bool finished = false;

    void complete(std::optional<double> latency)
    {
        if (!once.claim())
            return;
        done(latency);
        {
            std::lock_guard guard(finishedLock);
            finished = true;
        }
        finishedSignal.notify_all();
    }
};

} // namespace

LatencyProbe::LatencyProbe(const sys::TcpConnect& connect, const sys::Clock& clock) : connect_(connect), clock_(clock)
{
}

void LatencyProbe::measureLatency(const LatencyTarget& target, Completion done) const
{
    auto attempt = std::make_shared<Attempt>();
    attempt->connection = connect_.open(target.host, target.port);
    attempt->start = clock_.monotonic();
    attempt->done = std::move(done);

    const sys::Clock& clock = clock_;
    const auto timeout = std::chrono::duration_cast<std::chrono::nanoseconds>(target.timeout);
    try {
        std::thread([attempt, &clock] {
            attempt->connection->run([&](sys::ConnectionState state) {
                if (state == sys::ConnectionState::ready) {
                    const std::chrono::duration<double, std::milli> latency = clock.monotonic() - attempt->start;
                    attempt->complete(latency.count());
                } else {
                    attempt->complete(std::nullopt);
                }
                attempt->connection->cancel();
            });
        }).detach();
        std::thread([attempt, timeout] {
            {
                std::unique_lock guard(attempt->finishedLock);
                if (attempt->finishedSignal.wait_for(guard, timeout, [&] { return attempt->finished; }))
                    return;
            }
            attempt->complete(std::nullopt);
            attempt->connection->cancel();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to run or to bound the attempt: give up on this probe.
        attempt->complete(std::nullopt);
        attempt->connection->cancel();
    }
}

} // namespace orvane
