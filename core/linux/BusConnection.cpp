#include "core/linux/BusConnection.h"

#include "core/linux/BusAddress.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvane::sys {

namespace {

using Clock = std::chrono::steady_clock;

// A socket whose queue of unaccepted connections is full refuses for now; the library's
// blocking connect would wait for room, so this tries again after a while.
constexpr auto busyPause = std::chrono::milliseconds(200);

// What a line of the login or a message may take here. The login's lines are short; the
// messages this client waits for are a few hundred bytes, and a longer one (anyone may send
// one to this connection) is passed over unread rather than kept.
constexpr size_t longestLine = 16 * 1024;
constexpr uint64_t longestKeptMessage = 64 * 1024;

enum class Reach { connected, busy, failed };

struct Attempt {
    Reach reach;
    FileDescriptor fd{};
};

Attempt connectTo(const BusSocket& target)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = target.abstract ? 1 : 0;
    // A path needs room for its closing zero; an abstract name has its leading one instead.
    if (offset + target.name.size() + (target.abstract ? 0 : 1) > sizeof address.sun_path)
        return {Reach::failed};
    std::memcpy(address.sun_path + offset, target.name.data(), target.name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + target.name.size()
                                               + (target.abstract ? 0 : 1));
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd)
        return {Reach::failed};
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return {Reach::connected, std::move(fd)};
    const int error = errno;
    return {error == EAGAIN || error == EINTR || error == EINPROGRESS ? Reach::busy : Reach::failed};
}

// The EXTERNAL login names the user the bus sees on the socket, in hexadecimal digits of its
// decimal number, after the byte that carries the credentials.
std::string externalLogin()
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string line{"\0AUTH EXTERNAL ", 15};
    for (const char c : std::to_string(::geteuid())) {
        line += digits[static_cast<unsigned char>(c) >> 4];
        line += digits[static_cast<unsigned char>(c) & 0xf];
    }
    return line + "\r\n";
}

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, 24 * 60 * 60 * 1000));
}

} // namespace

BusConnection::BusConnection(std::string address)
    : address_(std::move(address)), cancelEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

BusReach BusConnection::open(std::chrono::milliseconds limit)
{
    const Deadline deadline = Clock::now() + limit;
    BusReach reach = connect(deadline);
    if (reach == BusReach::answered)
        reach = logIn(deadline);
    if (reach == BusReach::answered)
        reach = call("Hello", {}, deadline);
    if (reach != BusReach::answered)
        socket_.reset();
    return reach;
}

BusReach BusConnection::listen(std::string_view rule, std::chrono::milliseconds limit)
{
    return call("AddMatch", rule, Clock::now() + limit);
}

std::optional<BusMessage> BusConnection::nextSignal()
{
    BusMessage message;
    while (nextMessage(std::nullopt, message) == BusReach::answered)
        if (message.type == BusMessageType::signal)
            return message;
    return std::nullopt;
}

void BusConnection::cancel()
{
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(cancelEvent_.get(), &one, sizeof one);
}

// Answered once a socket has taken the connection.
BusReach BusConnection::connect(Deadline deadline)
{
    if (!cancelEvent_)
        return BusReach::gone;
    for (const auto& entry : busSockets(address_)) {
        if (!entry)
            return BusReach::unsupported;
        for (;;) {
            Attempt attempt = connectTo(*entry);
            if (attempt.reach == Reach::connected) {
                socket_ = std::move(attempt.fd);
                return BusReach::answered;
            }
            if (attempt.reach == Reach::failed)
                break;
            // With no socket held, the wait sees only the cancel and the time.
            const BusReach paused = await(0, std::min(*deadline, Clock::now() + busyPause));
            if (paused != BusReach::silent)
                return paused == BusReach::cancelled ? paused : BusReach::gone;
            if (Clock::now() >= *deadline)
                return BusReach::silent;
        }
    }
    return BusReach::gone;
}

BusReach BusConnection::logIn(Deadline deadline)
{
    BusReach reach = send(externalLogin(), deadline);
    std::string line;
    if (reach == BusReach::answered)
        reach = readLine(deadline, line);
    if (reach != BusReach::answered)
        return reach;
    if (!line.starts_with("OK "))
        return BusReach::gone;
    return send("BEGIN\r\n", deadline);
}

BusReach BusConnection::call(std::string_view member, std::string_view argument, Deadline deadline)
{
    if (!socket_)
        return BusReach::gone;
    const uint32_t serial = ++serial_;
    BusReach reach = send(busMethodCall(serial, member, argument), deadline);
    BusMessage message;
    while (reach == BusReach::answered && (reach = nextMessage(deadline, message)) == BusReach::answered) {
        if (message.replySerial != serial || message.type == BusMessageType::methodCall || message.type == BusMessageType::signal)
            continue;
        return message.type == BusMessageType::methodReturn ? BusReach::answered : BusReach::gone;
    }
    return reach;
}

BusReach BusConnection::nextMessage(Deadline deadline, BusMessage& message)
{
    if (!socket_)
        return BusReach::gone;
    for (;;) {
        const BusReach taken = takeMessage(message);
        if (taken != BusReach::silent)
            return taken;
        if (const BusReach received = receive(deadline); received != BusReach::answered)
            return received;
    }
}

// A whole message from what has arrived: silent while it is not all there yet, gone when the
// bytes are no message at all.
BusReach BusConnection::takeMessage(BusMessage& message)
{
    for (;;) {
        const auto dropped = static_cast<size_t>(std::min<uint64_t>(skipping_, inbox_.size()));
        inbox_.erase(0, dropped);
        skipping_ -= dropped;
        if (skipping_ > 0 || inbox_.size() < busMessageHeadSize)
            return BusReach::silent;
        const auto length = busMessageLength(inbox_);
        if (!length)
            return BusReach::gone;
        if (*length > longestKeptMessage) {
            skipping_ = *length;
            continue;
        }
        if (inbox_.size() < *length)
            return BusReach::silent;
        auto parsed = parseBusMessage(std::string_view(inbox_).substr(0, *length));
        inbox_.erase(0, *length);
        if (parsed) {
            message = std::move(*parsed);
            return BusReach::answered;
        }
    }
}

BusReach BusConnection::readLine(Deadline deadline, std::string& line)
{
    for (;;) {
        if (const auto end = inbox_.find("\r\n"); end != std::string::npos) {
            line = inbox_.substr(0, end);
            inbox_.erase(0, end + 2);
            return BusReach::answered;
        }
        if (inbox_.size() > longestLine)
            return BusReach::gone;
        if (const BusReach received = receive(deadline); received != BusReach::answered)
            return received;
    }
}

BusReach BusConnection::receive(Deadline deadline)
{
    for (;;) {
        if (const BusReach ready = await(POLLIN, deadline); ready != BusReach::answered)
            return ready;
        char chunk[4096];
        const ssize_t got = ::recv(socket_.get(), chunk, sizeof chunk, 0);
        if (got > 0) {
            inbox_.append(chunk, static_cast<size_t>(got));
            return BusReach::answered;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR))
            return BusReach::gone;
    }
}

BusReach BusConnection::send(std::string_view bytes, Deadline deadline)
{
    while (!bytes.empty()) {
        // Not write(): a bus that already hung up would end the program with SIGPIPE.
        const ssize_t sent = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return BusReach::gone;
        if (const BusReach ready = await(POLLOUT, deadline); ready != BusReach::answered)
            return ready;
    }
    return BusReach::answered;
}

// Answered once the socket is ready for `events`, silent when the deadline passes first.
BusReach BusConnection::await(short events, Deadline deadline) const
{
    pollfd watched[2] = {{cancelEvent_.get(), POLLIN, 0}, {events != 0 ? socket_.get() : -1, events, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, deadline ? millisecondsUntil(*deadline) : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return BusReach::gone;
        if (watched[0].revents != 0)
            return BusReach::cancelled;
        return ready == 0 ? BusReach::silent : BusReach::answered;
    }
}

} // namespace orvane::sys
