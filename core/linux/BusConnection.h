#pragma once

#include "core/linux/FileDescriptor.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sd_bus;
struct sd_bus_message;

namespace orvane::sys {

// How far a bus went before the client stopped waiting on it.
enum class BusReach {
    answered,    // it logged the client in and answered the call
    gone,        // no socket can take the connection, or the bus hung up or refused the login or the call
    silent,      // the time limit passed without the answer
    unsupported, // the address's first entry names no Unix socket, or is malformed
    cancelled,
};

// A signal as far as a listener looks at it.
struct BusSignal {
    std::string destination{}; // empty for a broadcast
    std::string path{};
    std::string interface{};
    std::string member{};
    std::optional<bool> flag{}; // the body's one boolean, when the body is only that
};

struct BusInbox;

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

// A client connection to a message bus through sd-bus, driven from the caller's thread in a
// poll of its own. A blocking connect or call (sd-bus's, or the D-Bus library's) holds its
// thread for many seconds or for good on a bus that takes the connection and then stalls
// anywhere in the login, or never answers Hello, and with it everything that thread serves.
// Here each step has a time limit that a bus which keeps sending cannot stretch, and a cancel
// from any thread frees whoever waits.
//
// It takes the address's entries in order, as the D-Bus library does: the first socket that
// takes the connection is the bus. A socket whose queue is full may take it yet, so it is tried
// again until the limit. An entry of another transport ends the list.
class BusConnection {
public:
    explicit BusConnection(std::string address);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // Connects, logs in as this user and says Hello, all within `limit`.
    BusReach open(std::chrono::milliseconds limit);
    BusReach open(std::chrono::steady_clock::time_point deadline);
    // Asks the open bus for the signals a match rule names and waits up to `limit` for its yes.
    BusReach addMatch(std::string_view rule, std::chrono::milliseconds limit);
    // The reply to `call`; none when the reply is an error or has not come by `deadline`.
    BusReply call(const MethodCall& call, std::chrono::steady_clock::time_point deadline);
    // The next signal of the rule, however long that takes; nothing once the bus hangs up,
    // breaks the protocol or the wait is cancelled.
    std::optional<BusSignal> nextSignal();
    // From any thread, any number of times, before, during or after a wait.
    void cancel();

private:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    struct BusClose {
        void operator()(sd_bus* bus) const;
    };
    enum class Start { started, busy, failed, malformed };
    // How a wait in the loop ended: with the bus to process again (it has something for sd-bus
    // or a timer is due, or the deadline is), with a cancel, or with the bus or poll failing.
    enum class Wake { due, cancelled, broken };

    Start start();
    Start startAt(const std::string& socket);
    template <typename Done> BusReach runUntil(Done done, Deadline deadline);
    Wake await(Deadline deadline) const;
    BusReach pause(std::chrono::steady_clock::time_point until) const;

    std::string address_;
    FileDescriptor cancelEvent_;
    std::atomic<bool> cancelled_ = false;
    std::unique_ptr<BusInbox> inbox_; // what the bus's callbacks leave for the waiting caller
    std::unique_ptr<sd_bus, BusClose> bus_;
};

// Whether the bus at `address` logs this user in and answers Hello within `limit`.
BusReach reachBus(std::string address, std::chrono::milliseconds limit);

} // namespace orvane::sys
