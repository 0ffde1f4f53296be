// orvane-nettop: prints, per process of this user (every process for root), the bytes its
// open TCP connections received and sent, as one comma-separated sample.
#include "core/linux/Clock.h"
#include "core/linux/ReadFile.h"
#include "core/linux/SockDiag.h"
#include "core/linux/SysRoot.h"
#include "core/store/StoreFile.h"
#include "tools/nettop/CommandLine.h"
#include "tools/nettop/OwnerCache.h"
#include "tools/nettop/ProcessLabel.h"
#include "tools/nettop/SocketCache.h"
#include "tools/nettop/TrafficReport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Exits with 2 for an unsupported command line, 1 when the sockets can't be read or the report
// can't be written, and 0 otherwise.
int main(int argc, char** argv)
{
    using namespace orvane;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!nettop::isSupportedCommandLine(arguments)) {
        std::fputs("usage: orvane-nettop -P -L 1 -J bytes_in,bytes_out -x\n", stderr);
        return 2;
    }
    const sys::SysRoot root;
    const std::string bootId = sys::readLine(root.at("/proc/sys/kernel/random/boot_id")).value_or("");
    // Read once, so that the socket and owner lookups measure the age of what they remember from
    // the same instant.
    const auto now = sys::SystemClock::instance().boottime();
    const auto folderPath = nettop::cacheFolderPath(std::getenv("XDG_RUNTIME_DIR"), StoreWriter::running());
    const auto folder = folderPath ? nettop::CacheFolder::open(*folderPath) : std::nullopt;
    // Points into `folder`, which must outlive both lookups; null when there is no folder path or
    // it can't be opened, which doesn't end the run.
    const nettop::CacheFolder* cache = folder ? &*folder : nullptr;

    sys::NetlinkSockDiag sockDiag;
    const auto sockets = nettop::currentSockets(sockDiag, root, bootId, cache, now);
    if (!sockets) {
        std::fputs("orvane-nettop: the kernel's socket diagnostics did not answer\n", stderr);
        return 1;
    }
    // Only the owner lookup gets this filtered list; the sums below run over all sockets, where
    // one without an owner adds nothing.
    std::vector<uint64_t> inodes;
    inodes.reserve(sockets->size());
    for (const auto& socket : *sockets)
        if (socket.inode != 0) // closing, and no process's any more
            inodes.push_back(socket.inode);
    const auto lookup = nettop::rememberedOwners(root, ::geteuid(), inodes, bootId, cache, now);
    const auto processes = nettop::trafficByProcess(*sockets, lookup.owners, [&](int32_t pid) { return nettop::processName(root, pid); });
    const std::string report = nettop::formatReport(processes);
    // fwrite may only fill the buffer, so the flush is needed for a failed write, such as to a
    // full disk, to reach the exit status.
    return std::fwrite(report.data(), 1, report.size(), stdout) == report.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
