#include "tools/diskutil/BoundedBusCall.h"

#include <systemd/sd-bus.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace orvane::diskutil {

void BusReplyUnref::operator()(sd_bus_message* reply) const
{
    sd_bus_message_unref(reply);
}

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Closes without flushing: a flush waits, with no limit of ours, for a bus that may never read.
struct BusClose {
    void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;

// The reply once it has come; none for an error, including the ones the library makes up when
// the connection ends or the call's own timeout passes.
struct Answer {
    bool came = false;
    BusReply reply;
};

int takeReply(sd_bus_message* reply, void* answer, sd_bus_error*)
{
    auto& to = *static_cast<Answer*>(answer);
    to.came = true;
    if (sd_bus_message_is_method_error(reply, nullptr) == 0)
        to.reply.reset(sd_bus_message_ref(reply));
    return 0;
}

// A connection whose connect has begun without waiting (the socket is non-blocking), with the
// login and the greeting (Hello) left to the loop that drives it: sd_bus_open_system would
// wait for those with the library's own 25 s limit, or none.
Bus startedBus(const std::string& address)
{
    sd_bus* opened = nullptr;
    if (sd_bus_new(&opened) < 0)
        return nullptr;
    Bus bus(opened);
    if (sd_bus_set_address(opened, address.c_str()) < 0 || sd_bus_set_bus_client(opened, 1) < 0 || sd_bus_start(opened) < 0)
        return nullptr;
    return bus;
}

// Never zero, which would stand for the library's default of 25 s.
uint64_t microsecondsLeft(Clock::time_point deadline)
{
    return static_cast<uint64_t>(std::max<int64_t>(1, std::chrono::duration_cast<microseconds>(deadline - Clock::now()).count()));
}

// Queued behind the login and Hello; sent once the bus has taken them.
bool sendCall(sd_bus* bus, const MethodCall& call, Answer& answer, Clock::time_point deadline)
{
    sd_bus_message* made = nullptr;
    if (sd_bus_message_new_method_call(bus, &made, call.service, call.path, call.interface, call.member) < 0)
        return false;
    const BusReply message(made);
    return sd_bus_call_async(bus, nullptr, made, takeReply, &answer, microsecondsLeft(deadline)) >= 0;
}

// The clock of the library's timeouts.
microseconds monotonicNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::duration_cast<microseconds>(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

// How long to wait for the bus: until `deadline`, or sooner when the library has a timer due
// (its call and login timeouts).
milliseconds waitFor(sd_bus* bus, Clock::time_point deadline)
{
    auto wait = std::chrono::ceil<milliseconds>(deadline - Clock::now());
    uint64_t due = 0;
    if (sd_bus_get_timeout(bus, &due) >= 0 && due != UINT64_MAX)
        wait = std::min(wait, std::chrono::ceil<milliseconds>(microseconds(due) - monotonicNow()));
    return std::max(wait, milliseconds(0));
}

// Waits until the bus can be read or written, a timer of its own is due, or `deadline`; false
// when the connection can no longer be watched.
bool waitForBus(sd_bus* bus, Clock::time_point deadline)
{
    const int fd = sd_bus_get_fd(bus);
    const int events = sd_bus_get_events(bus);
    if (fd < 0 || events < 0)
        return false;
    pollfd watched{.fd = fd, .events = static_cast<short>(events), .revents = 0};
    return ::poll(&watched, 1, static_cast<int>(waitFor(bus, deadline).count())) >= 0 || errno == EINTR;
}

} // namespace

BusReply callBefore(const std::string& address, const MethodCall& call, Clock::time_point deadline)
{
    Answer answer; // outlives the connection, which holds it until it closes
    const Bus bus = startedBus(address);
    if (!bus || !sendCall(bus.get(), call, answer, deadline))
        return nullptr;
    while (!answer.came && Clock::now() < deadline) {
        const int processed = sd_bus_process(bus.get(), nullptr);
        if (processed < 0 || (processed == 0 && !waitForBus(bus.get(), deadline)))
            return nullptr;
    }
    return std::move(answer.reply);
}

} // namespace orvane::diskutil
