#pragma once

#include "core/linux/ProcFs.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace orvane::bench {

// A memory figure of this process from /proc/self/status in KiB ("VmHWM:" the peak resident
// memory, "VmRSS:" the current one); -1 when the field is missing.
inline long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::char_traits<char>::length(field), nullptr, 10);
    return -1;
}

// How many processes the machine runs now.
inline int processCount() { return static_cast<int>(sys::processIds("/proc").size()); }

// Connected loopback pairs that carried a byte each way, held until it goes, so that there are
// sockets with owners to find; nothing leaves the machine.
class LoopbackPairs {
public:
    explicit LoopbackPairs(int count)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("loopback listener");
            std::exit(1);
        }
        for (int i = 0; i < count; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (client < 0 || ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                break;
            const int server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            char byte = 'x';
            if (server < 0 || ::send(client, &byte, 1, 0) != 1 || ::recv(server, &byte, 1, 0) != 1)
                break;
            fds_.push_back(client);
            fds_.push_back(server);
        }
        ::close(listener);
    }
    ~LoopbackPairs()
    {
        for (const int fd : fds_)
            ::close(fd);
    }
    LoopbackPairs(const LoopbackPairs&) = delete;
    LoopbackPairs& operator=(const LoopbackPairs&) = delete;

    size_t count() const { return fds_.size() / 2; }

private:
    std::vector<int> fds_;
};

} // namespace orvane::bench
