/*
 * Makes one TCP connection attempt that another thread can interrupt, and reports the outcome
 * through a callback. open only stores the target and creates an eventfd; run resolves the name,
 * starts a non-blocking connect and polls the socket together with the event. cancel makes the
 * event readable and nothing reads it back, so a cancel before run still counts and the object
 * cannot be used for another attempt. When run sees the cancel, it returns without calling back.
 */
#include "core/linux/TcpConnect.h"

#include "core/linux/FileDescriptor.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::sys {

namespace {

// Owns the list from getaddrinfo so that each early return in run frees it. Copying is off because
// two owners would free the same list twice.
class AddrInfo {
public:
    AddrInfo(const std::string& host, uint16_t port)
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &head_) != 0)
            head_ = nullptr;
    }
    ~AddrInfo()
    {
        if (head_ != nullptr)
            ::freeaddrinfo(head_);
    }
    AddrInfo(const AddrInfo&) = delete;
    AddrInfo& operator=(const AddrInfo&) = delete;

    const addrinfo* first() const { return head_; }

private:
    addrinfo* head_ = nullptr;
};

class SocketConnection final : public TcpConnection {
public:
    SocketConnection(std::string host, uint16_t port)
        : host_(std::move(host)), port_(port), cancelEvent_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }

    void run(const std::function<void(ConnectionState)>& onState) override
    {
        if (!cancelEvent_) {
            onState(ConnectionState::failed);
            return;
        }
        // Name resolution blocks and the event cannot interrupt it, so a cancel made meanwhile
        // takes effect at the check that follows.
        const AddrInfo address(host_, port_);
        if (cancelled())
            return;
        if (address.first() == nullptr) {
            onState(ConnectionState::failed);
            return;
        }
        FileDescriptor fd(::socket(address.first()->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!fd) {
            onState(ConnectionState::failed);
            return;
        }
        const auto state = connect(fd.get(), *address.first());
        // The socket is closed before the report: ready means that the port accepted a connection,
        // not that one is still open.
        fd.reset();
        if (state)
            onState(*state);
    }

    void cancel() override
    {
        // Repeated calls just add to the event's counter, and as it is non-blocking, a full
        // counter cannot stall the caller.
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(cancelEvent_.get(), &one, sizeof one);
    }

private:
    // Nothing when the attempt was cancelled first.
    std::optional<ConnectionState> connect(int fd, const addrinfo& address) const
    {
        if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0)
            return ConnectionState::ready;
        // An interrupted connect goes on in the kernel, so EINTR is awaited below just like
        // EINPROGRESS.
        if (errno != EINPROGRESS && errno != EINTR)
            return ConnectionState::failed;
        pollfd watched[2] = {{fd, POLLOUT, 0}, {cancelEvent_.get(), POLLIN, 0}};
        for (;;) {
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return ConnectionState::failed;
            }
            // Checked before the socket, so the cancel wins when both are ready in the same poll.
            if (watched[1].revents != 0)
                return std::nullopt;
            if (watched[0].revents != 0)
                break;
        }
        // A refused connection also wakes the poll; SO_ERROR tells the two apart, 0 for connected
        // and an error number such as ECONNREFUSED otherwise.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return ConnectionState::failed;
        return ConnectionState::ready;
    }

    bool cancelled() const
    {
        pollfd watched{cancelEvent_.get(), POLLIN, 0};
        return ::poll(&watched, 1, 0) > 0;
    }

    std::string host_;
    uint16_t port_;
    FileDescriptor cancelEvent_;
};

} // namespace

std::unique_ptr<TcpConnection> SystemTcpConnect::open(const std::string& host, uint16_t port) const
{
    return std::make_unique<SocketConnection>(host, port);
}

const SystemTcpConnect& SystemTcpConnect::instance()
{
    static const SystemTcpConnect connect;
    return connect;
}

} // namespace orvane::sys
