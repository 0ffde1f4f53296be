#pragma once

#include "core/linux/SockDiag.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::nettop {

// What one run of the helper leaves for the next about the machine's TCP sockets: those the
// last walk of the kernel's table found, the boot they belong to, when that walk was (boot
// time), and how many TCP sockets the kernel held just before it.
struct SocketMemory {
    std::string bootId;
    std::chrono::nanoseconds dumpedAt{};
    uint64_t allocated = 0;
    std::vector<sys::TcpSocketId> sockets;

    bool operator==(const SocketMemory&) const = default;
};

// One line of numbers per socket, in the order given.
std::string encodeSocketMemory(const SocketMemory& memory);

// The memory in `text`; nothing when any part of it is not in the form written above.
std::optional<SocketMemory> parseSocketMemory(std::string_view text);

} // namespace orvane::nettop
