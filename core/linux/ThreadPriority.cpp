#include "core/linux/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orvane::sys {

namespace {

constexpr int backgroundNice = 10;

// From the kernel's I/O priority interface, which the C library does not wrap.
constexpr int ioprioWhoProcess = 1;
constexpr int ioprioClassBestEffort = 2;
constexpr int ioprioClassShift = 13;
constexpr int ioprioLowestLevel = 7;

} // namespace

void lowerThisThreadProcessorPriority()
{
    // On Linux a thread's nice value and I/O priority are its own, set through its thread id.
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::max(nice, backgroundNice));
}

void lowerThisThreadPriority()
{
    lowerThisThreadProcessorPriority();
    const auto thread = static_cast<id_t>(::gettid());
    ::syscall(SYS_ioprio_set, ioprioWhoProcess, static_cast<int>(thread),
              (ioprioClassBestEffort << ioprioClassShift) | ioprioLowestLevel);
}

} // namespace orvane::sys
