#pragma once

#include "core/linux/FileDescriptor.h"
#include "support/RecordedBus.h"

#include <cstdint>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvane::test {

// The ways a bus can stop on its way through a client's connect, as a message-bus daemon
// that is stopped, overloaded or broken does.
enum class BusKind {
    unaccepted, // takes connections into its socket's queue and never accepts them
    silent,     // accepts and reads, and says nothing
    firstLine,  // answers the login's first line, then says nothing
    loginOnly,  // goes through the login (AUTH EXTERNAL, DATA, OK, BEGIN) and never answers Hello
    hangsUp,    // closes each connection once the client speaks
    rejects,    // refuses the login
    answers,    // answers Hello and a match rule as a daemon does, then sends PrepareForSleep(true)
    noisy,      // the same, with a message too long to keep and one of an unknown type first
    unicast,    // the same, but PrepareForSleep(true) goes to the client alone; (false) follows, broadcast
    firstOnly,  // answers the first connection's login and Hello, then says nothing, to it or to later ones
    helloOnly,  // answers each connection's login and Hello, then never answers anything
    floods,     // the same, and sends each connection signals to it alone as fast as it takes them
    firstAcceptedOnly, // answers the first connection's login and Hello and accepts no other:
                       // later ones wait in its full queue, a blocking connect with them
};

// Each kind that hangs a client partway through connecting, named for a test's messages.
struct StalledBus {
    BusKind kind;
    const char* name;
};
constexpr StalledBus stalledBuses[] = {
    {BusKind::unaccepted, "unaccepted"},
    {BusKind::silent, "silent"},
    {BusKind::firstLine, "answers the login's first line only"},
    {BusKind::loginOnly, "never answers Hello"},
};

// Each kind that lets a client connect once, or every time, and then stalls: a check of the
// bus that only connects passes, and what follows hangs.
constexpr StalledBus laterStalledBuses[] = {
    {BusKind::firstOnly, "answers the first connection only"},
    {BusKind::helloOnly, "answers nothing after Hello"},
};

// A fake message bus on a Unix socket at `path`, served on a thread of its own from start()
// until it goes.
class FakeBus {
public:
    FakeBus(std::string path, BusKind kind, int backlog = 16) : path_(std::move(path)), kind_(kind), stop_(::eventfd(0, EFD_CLOEXEC))
    {
        listener_ = sys::FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const sockaddr_un address = socketAddress();
        ::unlink(path_.c_str());
        listening_ = ::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && ::listen(listener_.get(), kind == BusKind::firstAcceptedOnly ? 0 : backlog) == 0;
    }
    ~FakeBus()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stop_.get(), &one, sizeof one);
        if (server_.joinable())
            server_.join();
        ::unlink(path_.c_str());
    }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;

    bool listening() const { return listening_; }
    std::string address() const { return "unix:path=" + path_; }

    FakeBus& start()
    {
        if (listening_ && kind_ != BusKind::unaccepted && !server_.joinable())
            server_ = std::thread([this] { serve(); });
        return *this;
    }

    // Connects a client of its own that is not accepted yet: with a backlog of 0 the queue is
    // then full, and the socket refuses others for now.
    void fillQueue()
    {
        queued_ = sys::FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        const sockaddr_un address = socketAddress();
        ::connect(queued_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }

private:
    struct Client {
        sys::FileDescriptor fd;
        std::string heard{};
        int lines = 0;
        bool begun = false; // the login is over and messages follow
        int messages = 0;
        bool ignored = false; // heard and never answered
        bool widened = false; // its socket takes more than the default
        size_t floodAt = 0; // how far into the flood's signal the socket has taken
    };

    void serve()
    {
        std::vector<Client> clients;
        for (;;) {
            const bool accepting = kind_ != BusKind::firstAcceptedOnly || !queued_;
            std::vector<pollfd> watched{{stop_.get(), POLLIN, 0}, {listener_.get(), static_cast<short>(accepting ? POLLIN : 0), 0}};
            for (const Client& client : clients)
                watched.push_back({client.fd.get(), static_cast<short>(floods(client) ? POLLIN | POLLOUT : POLLIN), 0});
            if (::poll(watched.data(), watched.size(), -1) < 0 || watched[0].revents != 0)
                return;
            if (watched[1].revents != 0)
                clients.push_back({.fd = sys::FileDescriptor(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC)),
                                   .ignored = kind_ == BusKind::firstOnly && accepted_++ > 0});
            if (watched[1].revents != 0 && kind_ == BusKind::firstAcceptedOnly)
                fillQueue();
            for (size_t i = watched.size(); i-- > 2;) {
                if ((watched[i].revents & POLLOUT) != 0)
                    flood(clients[i - 2]);
                if ((watched[i].revents & ~POLLOUT) != 0 && !hear(clients[i - 2]))
                    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i - 2));
            }
        }
    }

    // False once the client is to be let go.
    bool hear(Client& client)
    {
        char chunk[4096];
        const ssize_t got = ::recv(client.fd.get(), chunk, sizeof chunk, 0);
        if (got <= 0 || kind_ == BusKind::hangsUp)
            return false;
        client.heard.append(chunk, static_cast<size_t>(got));
        if (kind_ == BusKind::silent || client.ignored)
            return true;
        while (!client.begun && answerLine(client)) {
        }
        while (client.begun && answersHello() && answerMessage(client)) {
        }
        return true;
    }

    bool answersMessages() const { return kind_ == BusKind::answers || kind_ == BusKind::noisy || kind_ == BusKind::unicast; }
    bool answersHello() const
    {
        return answersMessages() || kind_ == BusKind::firstOnly || kind_ == BusKind::helloOnly || kind_ == BusKind::floods
            || kind_ == BusKind::firstAcceptedOnly;
    }
    // Once Hello has named the client, anyone on the bus may send to it.
    bool floods(const Client& client) const { return kind_ == BusKind::floods && client.messages > 0; }

    // Fills the client's socket to the brim, cutting signals wherever the socket has no more room
    // and going on from there next time. The socket takes far more than the default, as far as
    // the system lets it (past its cap as root), so that the client finds it readable on every
    // turn even when this thread is slow to be woken on a loaded machine.
    static void flood(Client& client)
    {
        static const std::string signal = recorded::bytes(recorded::prepareForSleepToOne);
        static const std::string batch = [] {
            std::string many;
            for (int i = 0; i < 256; ++i)
                many += signal;
            return many;
        }();
        if (!client.widened) {
            const int room = 8 << 20;
            if (::setsockopt(client.fd.get(), SOL_SOCKET, SO_SNDBUFFORCE, &room, sizeof room) != 0)
                ::setsockopt(client.fd.get(), SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
            client.widened = true;
        }
        for (;;) {
            const ssize_t sent = ::send(client.fd.get(), batch.data() + client.floodAt, batch.size() - client.floodAt,
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent <= 0)
                return;
            client.floodAt = (client.floodAt + static_cast<size_t>(sent)) % signal.size();
        }
    }

    // Answers one whole line of the login; false while none is there. The D-Bus library names
    // its user in the AUTH line; sd-bus names none, so a daemon asks with DATA, and its empty
    // DATA line gets the OK.
    bool answerLine(Client& client)
    {
        if (!client.heard.empty() && client.heard.front() == '\0')
            client.heard.erase(0, 1); // the credentials byte
        const auto end = client.heard.find("\r\n");
        if (end == std::string::npos)
            return false;
        const std::string line = client.heard.substr(0, end);
        client.heard.erase(0, end + 2);
        if (++client.lines > 1 && kind_ == BusKind::firstLine)
            return true;
        const std::string ok = kind_ == BusKind::rejects ? "REJECTED EXTERNAL\r\n" : "OK 0123456789abcdef0123456789abcdef\r\n";
        if (line == "AUTH EXTERNAL")
            say(client, kind_ == BusKind::rejects ? ok : "DATA\r\n");
        else if (line.starts_with("AUTH") || line.starts_with("DATA"))
            say(client, ok);
        else if (line == "NEGOTIATE_UNIX_FD")
            say(client, "AGREE_UNIX_FD\r\n");
        else if (line == "BEGIN")
            client.begun = true;
        else
            say(client, "ERROR\r\n");
        return true;
    }

    // Answers one whole message with what a daemon sent, recorded; false while none is there.
    // A daemon answers Hello and names the client; then it answers AddMatch, and logind
    // announces sleep. The kinds that stall after Hello answer nothing more.
    bool answerMessage(Client& client)
    {
        const auto length = messageLength(client.heard);
        if (!length || client.heard.size() < *length)
            return false;
        client.heard.erase(0, *length);
        if (client.messages == 0)
            say(client, recorded::bytes(recorded::helloReturn) + recorded::bytes(recorded::nameAcquired));
        else if (client.messages == 1 && answersMessages())
            say(client, (kind_ == BusKind::noisy ? noise() : "") + recorded::bytes(recorded::addMatchReturn) + announcements());
        ++client.messages;
        return true;
    }

    std::string announcements() const
    {
        std::string asleep = recorded::bytes(recorded::prepareForSleep);
        if (kind_ != BusKind::unicast)
            return asleep;
        std::string awake = asleep;
        awake[awake.size() - 4] = '\0'; // the low byte of the body's boolean, little-endian
        return recorded::bytes(recorded::prepareForSleepToOne) + awake;
    }

    // The whole length of the message whose fixed 16 bytes open `head`: those, the header's
    // fields padded to 8 bytes, and the body.
    static std::optional<size_t> messageLength(std::string_view head)
    {
        if (head.size() < 16 || (head[0] != 'l' && head[0] != 'B'))
            return std::nullopt;
        const auto number = [&](size_t at) {
            uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i)
                value |= uint32_t(static_cast<unsigned char>(head[at + (head[0] == 'l' ? i : 3 - i)])) << (8 * i);
            return size_t{value};
        };
        return 16 + (number(12) + 7) / 8 * 8 + number(4);
    }

    // NameAcquired with a body of 100 000 bytes, then with a type no version of the protocol has.
    static std::string noise()
    {
        std::string longOne = recorded::bytes(recorded::nameAcquired);
        const std::string body = longOne.substr(longOne.size() - 9);
        longOne.resize(longOne.size() - body.size());
        const uint32_t length = 100000;
        for (size_t i = 0; i < 4; ++i)
            longOne[4 + i] = static_cast<char>(length >> (8 * i) & 0xff); // little-endian, as the header says
        longOne += std::string(length, 'x');
        std::string unknown = recorded::bytes(recorded::nameAcquired);
        unknown[1] = 9;
        return longOne + unknown;
    }

    sockaddr_un socketAddress() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        return address;
    }

    static void say(const Client& client, std::string_view text) { ::send(client.fd.get(), text.data(), text.size(), MSG_NOSIGNAL); }

    std::string path_;
    BusKind kind_;
    sys::FileDescriptor stop_;
    sys::FileDescriptor listener_;
    sys::FileDescriptor queued_;
    bool listening_ = false;
    int accepted_ = 0; // on the server's thread
    std::thread server_;
};

} // namespace orvane::test
