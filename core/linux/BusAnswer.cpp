#include "core/linux/BusAnswer.h"

#include "core/linux/TextFields.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvane::sys {

namespace {

// The library's built-in address, used when the environment names none.
constexpr std::string_view defaultSystemBus = "unix:path=/var/run/dbus/system_bus_socket";

// A socket whose queue of unaccepted connections is full refuses for now; the library's
// blocking connect would wait for room, so this tries again after a while.
constexpr int busyPauseMs = 200;

// The handshake's opening: the credentials byte, then a request for the mechanisms the bus
// offers, which any bus answers at once.
constexpr std::string_view opening{"\0AUTH\r\n", 7};

bool optionallyEscaped(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '/'
        || c == '.' || c == '\\' || c == '*';
}

// The piece of `rest` before the next `separator`; `rest` keeps what follows it.
std::string_view takePiece(std::string_view& rest, char separator)
{
    const auto at = rest.find(separator);
    const std::string_view piece = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return piece;
}

std::optional<std::string> unescape(std::string_view value)
{
    std::string plain;
    for (size_t i = 0; i < value.size(); ++i) {
        if (optionallyEscaped(value[i])) {
            plain += value[i];
            continue;
        }
        if (value[i] != '%' || value.size() - i < 3)
            return std::nullopt;
        const int high = hexDigitValue(value[i + 1]);
        const int low = hexDigitValue(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        plain += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return plain;
}

std::optional<BusSocket> entrySocket(std::string_view entry)
{
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos || entry.substr(0, colon) != "unix")
        return std::nullopt;
    std::optional<BusSocket> socket;
    std::string_view pairs = entry.substr(colon + 1);
    while (!pairs.empty()) {
        const std::string_view pair = takePiece(pairs, ',');
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = pair.substr(0, equals);
        const auto value = unescape(pair.substr(equals + 1));
        if (!value || value->empty())
            return std::nullopt;
        if (key == "path" || key == "abstract") {
            if (socket)
                return std::nullopt; // the library takes one socket per entry
            socket = BusSocket{.name = *value, .abstract = key == "abstract"};
        }
    }
    return socket;
}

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

// True once a reply arrives; false when the bus hangs up or the wait is cancelled.
bool answers(int fd, int cancelEvent)
{
    // Not write(): a bus that already hung up would end the program with SIGPIPE.
    if (::send(fd, opening.data(), opening.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(opening.size()))
        return false;
    pollfd watched[2] = {{fd, POLLIN, 0}, {cancelEvent, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (watched[1].revents != 0)
            return false;
        char reply[64];
        const ssize_t got = ::recv(fd, reply, sizeof reply, 0);
        if (got > 0)
            return true;
        if (got == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
    }
}

// False when cancelled during the pause.
bool pause(int milliseconds, int cancelEvent)
{
    pollfd watched{cancelEvent, POLLIN, 0};
    return ::poll(&watched, 1, milliseconds) == 0;
}

} // namespace

std::string systemBusAddress()
{
    const char* set = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return set != nullptr ? std::string(set) : std::string(defaultSystemBus);
}

std::vector<std::optional<BusSocket>> busSockets(std::string_view address)
{
    std::vector<std::optional<BusSocket>> sockets;
    while (!address.empty()) {
        const std::string_view entry = takePiece(address, ';');
        if (!entry.empty())
            sockets.push_back(entrySocket(entry));
    }
    return sockets;
}

BusAnswerWait::BusAnswerWait(std::string address)
    : address_(std::move(address)), cancelEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

bool BusAnswerWait::run()
{
    if (!cancelEvent_)
        return false;
    for (const auto& entry : busSockets(address_)) {
        if (!entry)
            return false;
        for (;;) {
            const Attempt attempt = connectTo(*entry);
            if (attempt.reach == Reach::connected) {
                return answers(attempt.fd.get(), cancelEvent_.get());
            }
            if (attempt.reach == Reach::failed)
                break;
            if (!pause(busyPauseMs, cancelEvent_.get()))
                return false;
        }
    }
    return false;
}

void BusAnswerWait::cancel()
{
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(cancelEvent_.get(), &one, sizeof one);
}

} // namespace orvane::sys
