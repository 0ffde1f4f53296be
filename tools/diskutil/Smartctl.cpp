#include "tools/diskutil/Smartctl.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

extern char** environ;

namespace orvane::diskutil {

namespace {

// Where Debian and other distributions install it; the search path of a desktop session
// often leaves out the sbin folders.
const char* const smartctlPlaces[] = {"/usr/sbin/smartctl", "/sbin/smartctl", "/usr/bin/smartctl", "/usr/local/sbin/smartctl"};

std::optional<std::string> installedSmartctl()
{
    for (const char* place : smartctlPlaces)
        if (::access(place, X_OK) == 0)
            return place;
    return std::nullopt;
}

// Everything the program prints until it closes its output; none past the deadline.
std::optional<std::string> readUntilClosed(int fd, std::chrono::steady_clock::time_point deadline)
{
    std::string output;
    char buffer[16 * 1024];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return length == 0 ? std::optional(output) : std::nullopt;
        output.append(buffer, static_cast<size_t>(length));
    }
}

std::optional<std::string> run(const std::string& program, const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::optional<std::string> output;
    if (spawned == 0)
        output = readUntilClosed(pipeFds[0], std::chrono::steady_clock::now() + timeLimit);
    ::close(pipeFds[0]);
    if (spawned != 0)
        return std::nullopt;
    if (!output)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return output;
}

} // namespace

SmartState askSmartctl(const std::string& diskName, std::chrono::milliseconds timeLimit)
{
    const auto smartctl = installedSmartctl();
    if (!smartctl)
        return SmartState::unknown;
    // Its exit status is a bit mask of findings; the JSON says what it found either way.
    const auto output = run(*smartctl, {"-H", "-j", "-n", "standby", "/dev/" + diskName}, timeLimit);
    return output ? smartctlState(*output) : SmartState::unknown;
}

} // namespace orvane::diskutil
