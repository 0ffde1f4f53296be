#pragma once

#include <chrono>
#include <memory>
#include <string>

struct sd_bus_message;

namespace orvane::diskutil {

struct BusReplyUnref {
    void operator()(sd_bus_message* reply) const;
};
using BusReply = std::unique_ptr<sd_bus_message, BusReplyUnref>;

// A method call without arguments.
struct MethodCall {
    const char* service;
    const char* path;
    const char* interface;
    const char* member;
};

// The reply to `call` on a connection of its own to the bus at `address`; none when the bus
// cannot be reached, the reply is an error, or it has not come by `deadline`. Connecting, the
// login and the bus's greeting all count against the same deadline, and nothing is left
// running past it.
BusReply callBefore(const std::string& address, const MethodCall& call, std::chrono::steady_clock::time_point deadline);

} // namespace orvane::diskutil
