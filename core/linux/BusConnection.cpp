#include "core/linux/BusConnection.h"

#include "core/linux/BusAddress.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace orvane::sys {

struct BusInbox {
    std::optional<BusReach> ruleReach{};
    std::deque<BusSignal> signals{};
};

namespace {

using Clock = std::chrono::steady_clock;

// A socket whose queue of unaccepted connections is full refuses for now; the D-Bus library's
// blocking connect would wait for room, so this tries again after a while.
constexpr auto busyPause = std::chrono::milliseconds(200);
constexpr int longestWaitMs = 24 * 60 * 60 * 1000;

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, longestWaitMs));
}

// sd-bus tells its own next timer (a login or call running out) on the monotonic clock, in
// microseconds; none is UINT64_MAX.
int millisecondsUntilBusTimer(sd_bus* bus)
{
    uint64_t due = 0;
    if (sd_bus_get_timeout(bus, &due) < 0 || due == UINT64_MAX)
        return longestWaitMs;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1'000'000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
    if (due <= nowUs)
        return 0;
    return static_cast<int>(std::min<uint64_t>((due - nowUs + 999) / 1000, longestWaitMs));
}

// The address's Unix sockets up to the first entry of another transport, each as an address of
// its own; nothing when the first entry is no socket. The address comes from the environment,
// and sd-bus also speaks tcp, and unixexec, which starts whatever program the address names.
std::optional<std::vector<std::string>> socketsOnly(std::string_view address)
{
    const auto entries = busSockets(address);
    if (!entries.empty() && !entries.front())
        return std::nullopt;
    std::vector<std::string> sockets;
    for (const auto& entry : entries) {
        if (!entry)
            break;
        sockets.push_back((entry->abstract ? "unix:abstract=" : "unix:path=") + escapeBusValue(entry->name));
    }
    return sockets;
}

std::string textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

int heardSignal(sd_bus_message* signal, void* inbox, sd_bus_error*)
{
    BusSignal heard{
        .destination = textOrEmpty(sd_bus_message_get_destination(signal)),
        .path = textOrEmpty(sd_bus_message_get_path(signal)),
        .interface = textOrEmpty(sd_bus_message_get_interface(signal)),
        .member = textOrEmpty(sd_bus_message_get_member(signal)),
    };
    int flag = 0;
    if (sd_bus_message_has_signature(signal, "b") > 0 && sd_bus_message_read_basic(signal, 'b', &flag) > 0)
        heard.flag = flag != 0;
    static_cast<BusInbox*>(inbox)->signals.push_back(std::move(heard));
    return 0;
}

// When the bus sends no reply, sd-bus makes one itself: an error with ETIMEDOUT once the call's
// timer runs out (sd-bus's 25 s, as AddMatch is sent without one of its own), and the same error
// when the connection ends before that.
int ruleAnswered(sd_bus_message* reply, void* inbox, sd_bus_error*)
{
    const int error = sd_bus_message_get_errno(reply);
    static_cast<BusInbox*>(inbox)->ruleReach = error == 0 ? BusReach::answered
        : error == ETIMEDOUT                              ? BusReach::silent
                                                          : BusReach::gone;
    return 0;
}

// sd-bus hands an error reply for a call whose own timer ran out or whose connection ended.
int takeReply(sd_bus_message* reply, void* answer, sd_bus_error*)
{
    auto& to = *static_cast<std::optional<BusReply>*>(answer);
    to.emplace(sd_bus_message_is_method_error(reply, nullptr) == 0 ? sd_bus_message_ref(reply) : nullptr);
    return 0;
}

} // namespace

void BusReplyUnref::operator()(sd_bus_message* reply) const { sd_bus_message_unref(reply); }

void BusConnection::BusClose::operator()(sd_bus* bus) const
{
    // Not flushed first: a bus that stalls would hold the closing thread.
    sd_bus_close_unref(bus);
}

BusConnection::BusConnection(std::string address)
    : address_(std::move(address)), cancelEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), inbox_(std::make_unique<BusInbox>())
{
}

BusConnection::~BusConnection() = default;

BusReach BusConnection::open(std::chrono::milliseconds limit) { return open(Clock::now() + limit); }

BusReach BusConnection::open(Clock::time_point deadline)
{
    for (;;) {
        if (cancelled_ || !cancelEvent_)
            return cancelled_ ? BusReach::cancelled : BusReach::gone;
        const Start started = start();
        if (started == Start::malformed)
            return BusReach::unsupported;
        if (started == Start::failed)
            return BusReach::gone;
        if (started == Start::started)
            break;
        if (const BusReach paused = pause(std::min(deadline, Clock::now() + busyPause)); paused != BusReach::silent)
            return paused;
        if (Clock::now() >= deadline)
            return BusReach::silent;
    }
    const BusReach reach = runUntil([this] { return sd_bus_is_ready(bus_.get()) > 0; }, deadline);
    if (reach != BusReach::answered)
        bus_.reset();
    return reach;
}

BusReach BusConnection::addMatch(std::string_view rule, std::chrono::milliseconds limit)
{
    if (!bus_)
        return BusReach::gone;
    inbox_->ruleReach.reset();
    const std::string match(rule);
    if (sd_bus_add_match_async(bus_.get(), nullptr, match.c_str(), heardSignal, ruleAnswered, inbox_.get()) < 0)
        return BusReach::gone;
    const BusReach reach = runUntil([this] { return inbox_->ruleReach.has_value(); }, Clock::now() + limit);
    return reach == BusReach::answered ? *inbox_->ruleReach : reach;
}

BusReply BusConnection::call(const MethodCall& call, Clock::time_point deadline)
{
    sd_bus_message* made = nullptr;
    if (!bus_ || sd_bus_message_new_method_call(bus_.get(), &made, call.service, call.path, call.interface, call.member) < 0)
        return nullptr;
    const BusReply message(made);
    // Never zero, which stands for sd-bus's own 25 s.
    const auto left = std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count());
    // The bus calls back into this only while the call is pending here: once it has answered, or
    // else the bus is closed below, and a closed bus never calls back.
    std::optional<BusReply> answer;
    if (sd_bus_call_async(bus_.get(), nullptr, made, takeReply, &answer, static_cast<uint64_t>(left)) < 0)
        return nullptr;
    if (runUntil([&answer] { return answer.has_value(); }, deadline) != BusReach::answered) {
        bus_.reset();
        return nullptr;
    }
    return std::move(*answer);
}

std::optional<BusSignal> BusConnection::nextSignal()
{
    if (!bus_ || runUntil([this] { return !inbox_->signals.empty(); }, std::nullopt) != BusReach::answered)
        return std::nullopt;
    BusSignal signal = std::move(inbox_->signals.front());
    inbox_->signals.pop_front();
    return signal;
}

void BusConnection::cancel()
{
    cancelled_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(cancelEvent_.get(), &one, sizeof one);
}

// The first socket that takes the connection is the bus. One whose queue is full refuses only
// for now, so the address is busy, not gone, while any socket is.
BusConnection::Start BusConnection::start()
{
    const auto sockets = socketsOnly(address_);
    if (!sockets)
        return Start::malformed;
    bool busy = false;
    for (const std::string& socket : *sockets) {
        const Start started = startAt(socket);
        if (started == Start::started || started == Start::malformed)
            return started;
        busy = busy || started == Start::busy;
    }
    return busy ? Start::busy : Start::failed;
}

// A new bus each time: one whose connect failed cannot be started again.
BusConnection::Start BusConnection::startAt(const std::string& socket)
{
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return Start::failed;
    bus_.reset(bus);
    int result = sd_bus_set_address(bus, socket.c_str());
    if (result >= 0)
        result = sd_bus_set_bus_client(bus, 1);
    // Connects without blocking and queues the login and Hello; runUntil sees them through.
    if (result >= 0)
        result = sd_bus_start(bus);
    if (result >= 0)
        return Start::started;
    bus_.reset();
    if (result == -EAGAIN)
        return Start::busy;
    return result == -EINVAL ? Start::malformed : Start::failed;
}

// Answered once `done` holds; sd-bus does the reading, writing and dispatching. The cancel and
// the deadline are checked on every turn: a bus that keeps sending never lets the poll time out.
template <typename Done> BusReach BusConnection::runUntil(Done done, Deadline deadline)
{
    for (;;) {
        if (cancelled_)
            return BusReach::cancelled;
        if (done())
            return BusReach::answered;
        if (deadline && Clock::now() >= *deadline)
            return BusReach::silent;
        const int processed = sd_bus_process(bus_.get(), nullptr);
        if (processed < 0)
            return processed == -ETIMEDOUT ? BusReach::silent : BusReach::gone;
        if (processed > 0)
            continue;
        if (const Wake woken = await(deadline); woken != Wake::due)
            return woken == Wake::cancelled ? BusReach::cancelled : BusReach::gone;
    }
}

// Until the bus has something to process, one of its timers or the deadline is due, or a cancel.
BusConnection::Wake BusConnection::await(Deadline deadline) const
{
    const int events = sd_bus_get_events(bus_.get());
    const int fd = sd_bus_get_fd(bus_.get());
    if (events < 0 || fd < 0)
        return Wake::broken;
    const int busTimer = millisecondsUntilBusTimer(bus_.get());
    const int wait = deadline ? std::min(busTimer, millisecondsUntil(*deadline)) : busTimer;
    pollfd watched[2] = {{cancelEvent_.get(), POLLIN, 0}, {fd, static_cast<short>(events), 0}};
    const int ready = ::poll(watched, 2, wait);
    if (ready < 0 && errno != EINTR)
        return Wake::broken;
    if (watched[0].revents != 0)
        return Wake::cancelled;
    return Wake::due;
}

// Silent once `until` comes; with no bus held, only a cancel ends it sooner.
BusReach BusConnection::pause(Clock::time_point until) const
{
    pollfd watched{cancelEvent_.get(), POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, millisecondsUntil(until));
        if (ready > 0)
            return BusReach::cancelled;
        if (ready == 0)
            return BusReach::silent;
        if (errno != EINTR)
            return BusReach::gone;
    }
}

BusReach reachBus(std::string address, std::chrono::milliseconds limit)
{
    BusConnection bus(std::move(address));
    return bus.open(limit);
}

} // namespace orvane::sys
