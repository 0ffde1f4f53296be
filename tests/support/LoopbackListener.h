#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvane::test {

// A TCP socket bound to an ephemeral port of 127.0.0.1. Connecting to it is refused until
// it listens; with a full backlog, connections to it never complete.
class LoopbackSocket {
public:
    LoopbackSocket()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackSocket()
    {
        for (int client : clients_)
            ::close(client);
        ::close(fd_);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    uint16_t port() const { return port_; }

    void listen(int backlog) { ::listen(fd_, backlog); }

    // Listens with a backlog of 0 and connects (never accepting) until a connection is left
    // hanging, so that further attempts get no answer. False when the queue never filled.
    bool listenWithFullBacklog()
    {
        listen(0);
        for (int attempt = 0; attempt < 16; ++attempt) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            clients_.push_back(client);
            sockaddr_in address = loopback(port_);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd watched{client, POLLOUT, 0};
            if (::poll(&watched, 1, 200) == 0)
                return true;
        }
        return false;
    }

private:
    static sockaddr_in loopback(uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    int fd_ = -1;
    uint16_t port_ = 0;
    std::vector<int> clients_;
};

// A connected loopback pair of one family; the client's inode, or 0 when the family has no
// loopback address here.
struct LoopbackPair {
    int listener = -1, client = -1, server = -1;

    explicit LoopbackPair(int family)
    {
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET) {
            auto& v4 = reinterpret_cast<sockaddr_in&>(address);
            v4.sin_family = AF_INET;
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof v4;
        } else {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
            v6.sin6_family = AF_INET6;
            v6.sin6_addr = in6addr_loopback;
            length = sizeof v6;
        }
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        listener = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0 || ::bind(listener, raw, length) != 0 || ::listen(listener, 1) != 0 || ::getsockname(listener, raw, &length) != 0)
            return;
        client = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client >= 0 && ::connect(client, raw, length) == 0)
            server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    ~LoopbackPair()
    {
        for (const int fd : {listener, client, server})
            if (fd >= 0)
                ::close(fd);
    }
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    uint64_t inode() const
    {
        struct stat info {};
        return server >= 0 && ::fstat(client, &info) == 0 ? info.st_ino : 0;
    }
};

} // namespace orvane::test
