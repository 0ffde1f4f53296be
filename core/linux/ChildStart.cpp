#include "core/linux/ChildStart.h"

#include "core/linux/DescriptorLimit.h"
#include "core/linux/FileDescriptor.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvane::sys {

namespace {

void closeFrom(unsigned first, unsigned last)
{
    if (first > last)
        return;
    if (::close_range(first, last, 0) == 0)
        return;
    // Kernels before 5.9 have no close_range.
    const long open = ::sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd <= static_cast<long>(last) && fd < open; ++fd)
        ::close(static_cast<int>(fd));
}

void takeNullDevice(int target, int mode)
{
    const int fd = ::open("/dev/null", mode);
    if (fd >= 0 && fd != target) {
        ::dup2(fd, target);
        ::close(fd);
    }
}

// In the child, before exec: it shares the program's memory while the program's other threads
// run on, so only system calls that take no lock and write nothing but this child's own
// stack. Any failure is written to `report` (the parent reads end of file on success).
[[noreturn]] void becomeChild(const ChildStart& start, const char* path, char* const* argv, int report, rlim_t limit)
{
    struct sigaction initial {};
    initial.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &initial, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // Out of the way of the three standard descriptors, whatever was closed in this program.
    report = ::fcntl(report, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (start.session == ChildStart::Session::own)
        ::setsid();
    if (start.inputFromNull)
        takeNullDevice(STDIN_FILENO, O_RDONLY);
    if (start.output >= 0)
        ::dup2(start.output, STDOUT_FILENO);
    if (start.errorsToNull)
        takeNullDevice(STDERR_FILENO, O_WRONLY);
    if (start.closeOthers && report > 0) {
        closeFrom(STDERR_FILENO + 1, static_cast<unsigned>(report) - 1);
        closeFrom(static_cast<unsigned>(report) + 1, ~0U);
    }
    rlimit current{};
    if (::getrlimit(RLIMIT_NOFILE, &current) == 0 && limit < current.rlim_cur) {
        const rlimit lowered{limit, current.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ::execve(path, argv, environ);
    const int error = errno;
    if (report > 0)
        while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
        }
    ::_exit(127);
}

// What the child reads from this thread's memory while this thread waits for it.
struct ChildPlan {
    const ChildStart& start;
    const char* path;
    char* const* argv;
    int report;
    rlim_t limit;
};

int runChild(void* plan)
{
    const auto& p = *static_cast<const ChildPlan*>(plan);
    becomeChild(p.start, p.path, p.argv, p.report, p.limit);
}

// The child runs on this until it execs; becomeChild needs a few hundred bytes of it.
constexpr size_t childStackSize = 64 * 1024;

} // namespace

// The program is a path rather than a name to look for: until it execs, the child may only
// make calls that take no lock, and a search of PATH by the C library may allocate.
std::optional<pid_t> startChild(const ChildStart& start, const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty() || arguments.empty())
        return std::nullopt;
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return std::nullopt;
    FileDescriptor reading(report[0]);
    FileDescriptor writing(report[1]);
    // The child takes the bare number: it never returns to run a destructor, so only the parent's
    // handle closes it.
    const ChildPlan plan{.start = start, .path = program.c_str(), .argv = argv.data(), .report = writing.get(), .limit = startingDescriptorLimit()};
    // Malloc'd memory is aligned for any type, and the size keeps the top end aligned too.
    std::vector<std::max_align_t> stack(childStackSize / sizeof(std::max_align_t));

    // No handler of this program may run in the child before it has put them all back.
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    // The child shares this program's memory until it execs, as with vfork, and this thread
    // waits until then: a fork would copy the page tables of the whole program only for the
    // exec to throw them away, which costs more than the helpers it starts every two seconds.
    const pid_t pid = ::clone(runChild, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, const_cast<ChildPlan*>(&plan));
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    writing.reset();
    if (pid < 0)
        return std::nullopt;
    int childError = 0;
    ssize_t got = 0;
    do
        got = ::read(reading.get(), &childError, sizeof childError);
    while (got < 0 && errno == EINTR);
    reading.reset();
    if (got == 0)
        return pid;
    reapChild(pid);
    return std::nullopt;
}

void reapChild(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace orvane::sys
