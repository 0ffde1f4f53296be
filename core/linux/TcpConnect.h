#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvane::sys {

// What a connection attempt reports; Linux has no separate "waiting": an unreachable
// host fails at once.
enum class ConnectionState { ready, failed };

// One TCP connection attempt. `run` blocks its thread until the connection is ready,
// fails or is cancelled, reports ready or failed at most once, then closes its socket:
// only the thread in `run` ever closes it. `cancel` may be called from any thread, any
// number of times, before, during or after `run`.
class TcpConnection {
public:
    virtual ~TcpConnection() = default;
    virtual void run(const std::function<void(ConnectionState)>& onState) = 0;
    virtual void cancel() = 0;
};

class TcpConnect {
public:
    virtual ~TcpConnect() = default;
    // `host` is a host name or a numeric address; name resolution happens inside `run`.
    virtual std::unique_ptr<TcpConnection> open(const std::string& host, uint16_t port) const = 0;
};

// Non-blocking connect, polled together with a cancel event.
class SystemTcpConnect final : public TcpConnect {
public:
    std::unique_ptr<TcpConnection> open(const std::string& host, uint16_t port) const override;
    static const SystemTcpConnect& instance();
};

} // namespace orvane::sys
