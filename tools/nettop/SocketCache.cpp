#include "tools/nettop/SocketCache.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"
#include "tools/nettop/SocketMemory.h"

namespace orvane::nettop {

namespace {

// The remembered sockets, still open, when nothing says the table has changed since.
std::optional<std::vector<sys::TcpSocketCounters>> lookUpRemembered(sys::SockDiag& diag, const SocketMemory& memory,
                                                                   std::optional<uint64_t> allocated,
                                                                   std::chrono::nanoseconds now)
{
    const bool dumpDue = now < memory.dumpedAt || now - memory.dumpedAt >= fullDumpEvery;
    if (dumpDue || allocated != memory.allocated)
        return std::nullopt;
    auto open = diag.tcpSocketsById(memory.sockets);
    if (!open || open->size() != memory.sockets.size())
        return std::nullopt; // one has closed, so another may have been made in its place
    return open;
}

} // namespace

std::optional<uint64_t> tcpSocketsAllocated(const sys::SysRoot& root)
{
    const auto text = sys::readFile(root.at("/proc/net/sockstat"));
    if (!text)
        return std::nullopt;
    for (const std::string_view line : sys::Lines(*text)) {
        const auto fields = sys::blankSeparatedFields(line);
        if (fields.empty() || fields[0] != "TCP:")
            continue;
        for (size_t i = 1; i + 1 < fields.size(); i += 2)
            if (fields[i] == "alloc")
                return sys::parseUnsigned(fields[i + 1]);
    }
    return std::nullopt;
}

std::optional<std::vector<sys::TcpSocketCounters>> currentSockets(sys::SockDiag& diag, const sys::SysRoot& root,
                                                                  std::string_view bootId, const CacheFolder* folder,
                                                                  std::chrono::nanoseconds now)
{
    // Counted before the sockets are read, so that a socket made meanwhile changes the next
    // run's count.
    const auto allocated = tcpSocketsAllocated(root);
    const auto text = openCacheFile(folder, socketCacheFile);
    const auto remembered = text ? parseSocketMemory(*text) : std::nullopt;
    if (remembered && remembered->bootId == bootId)
        if (auto open = lookUpRemembered(diag, *remembered, allocated, now))
            return open;

    auto sockets = diag.tcpSockets();
    if (sockets && allocated && folder != nullptr) {
        std::vector<sys::TcpSocketId> ids;
        ids.reserve(sockets->size());
        for (const auto& socket : *sockets)
            ids.push_back(socket.id);
        const SocketMemory memory{.bootId = std::string(bootId), .dumpedAt = now, .allocated = *allocated, .sockets = std::move(ids)};
        folder->write(socketCacheFile, encodeSocketMemory(memory)); // a cache that cannot be written costs a dump, nothing more
    }
    return sockets;
}

} // namespace orvane::nettop
