/*
 * Runs a program as a child process and gathers its standard output through a pipe. Both public
 * calls go through launch, differing only in which exit statuses they accept. It starts the child,
 * reads until the pipe ends, then polls for the exit. Reading and waiting share one deadline, and
 * a child that gives no status by then is killed and reaped.
 */
#include "core/linux/ProcessRunner.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/linux/ChildStart.h"
#include "core/linux/FileDescriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace orvane::sys {

namespace {

// Reads until end of file; false when the deadline passes or the output grows too large.
bool readToEnd(int fd, std::chrono::steady_clock::time_point deadline, size_t limit, std::string& output)
{
    char buffer[16 * 1024];
    for (;;) {
        // Rounds down to whole milliseconds, so less than 1 ms left already counts as passed. It
        // is worked out anew on each turn, so that a program printing in small pieces cannot
        // stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // What poll reported is not looked at: when the writer has closed the pipe, poll wakes as
        // well and read then returns 0.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        output.append(buffer, static_cast<size_t>(n));
        // Checked after the append, so the text can pass the limit by up to one buffer before the
        // run is given up; output of exactly `limit` bytes is accepted.
        if (output.size() > limit)
            return false;
    }
}

// The wait status once the child has exited; none when it is still running at the deadline
// (a program can close its output and go on running).
std::optional<int> exitStatus(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        int status = 0;
        // Asked before the clock is looked at, so a child that has already exited is collected
        // even when the deadline has just passed.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

SpawnProcessRunner::SpawnProcessRunner(std::chrono::milliseconds timeLimit, size_t outputLimit)
    : timeLimit_(timeLimit), outputLimit_(outputLimit)
{
}

std::optional<std::string> SpawnProcessRunner::run(const std::string& program, const std::vector<std::string>& arguments)
{
    return launch(program, arguments, ExitStatus::mustBeZero);
}

std::optional<std::string> SpawnProcessRunner::runAnyExit(const std::string& program, const std::vector<std::string>& arguments)
{
    return launch(program, arguments, ExitStatus::any);
}

std::optional<std::string> SpawnProcessRunner::launch(const std::string& program, const std::vector<std::string>& arguments,
                                                      ExitStatus accepted)
{
    int pipeFds[2];
    // Close-on-exec keeps the pipe out of other programs this process starts; one that held the
    // write end would delay the end of file.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    FileDescriptor reading(pipeFds[0]);
    FileDescriptor writing(pipeFds[1]);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto started = startChild({.output = writing.get(), .errorsToNull = true}, program, argv);
    // The parent's copy of the write end has to go before reading starts. While it is open the
    // pipe never reaches its end, and every run would last until the deadline.
    writing.reset();
    if (!started) {
        diag::warnOnce(diag::Area::sampling, "start " + program, program + " cannot be started");
        return std::nullopt;
    }
    const pid_t pid = *started;
    // With a limit of 5 s, a program that takes 4 s to close its output has 1 s left to exit.
    const auto deadline = std::chrono::steady_clock::now() + timeLimit_;
    std::string output;
    const bool complete = readToEnd(reading.get(), deadline, outputLimit_, output);
    reading.reset();
    const auto status = complete ? exitStatus(pid, deadline) : std::nullopt;
    if (!status) {
        ::kill(pid, SIGKILL);
        // A killed child stays in the process table until it is waited for.
        reapChild(pid);
    }
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first; a death
    // by signal is refused under `any` too.
    const bool exitAccepted = status && WIFEXITED(*status)
                              && (accepted == ExitStatus::any || WEXITSTATUS(*status) == 0);
    if (!exitAccepted) {
        diag::warnOnce(diag::Area::sampling, "run " + program,
                       program + (status ? " failed" : " ran over its time or output limit and was stopped"));
        return std::nullopt;
    }
    return output;
}

} // namespace orvane::sys
