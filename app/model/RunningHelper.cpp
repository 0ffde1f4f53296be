/*
 * Finds and kills the child processes of this process that run a given program, by walking /proc.
 * Each numeric entry is first tested for its parent, then for its command line, and only a match
 * is signalled. The parsing of both texts is kept apart from the reading, in functions that take
 * plain strings.
 */
#include "app/model/RunningHelper.h"

#include "core/linux/FileDescriptor.h"
#include "core/linux/ReadFile.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <system_error>

namespace orvane {

namespace {

std::optional<pid_t> parentOf(pid_t pid)
{
    const auto stat = sys::readFile("/proc/" + std::to_string(pid) + "/stat");
    return stat ? parentPidFromStat(*stat) : std::nullopt;
}

void killChild(pid_t pid)
{
    const sys::FileDescriptor fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    // The parent is read again once the descriptor is open: the child seen in the scan may have
    // ended since, and its number may now belong to a stranger.
    if (fd && parentOf(pid) == ::getpid())
        ::syscall(SYS_pidfd_send_signal, fd.get(), SIGKILL, nullptr, 0);
}

} // namespace

std::optional<pid_t> parentPidFromStat(std::string_view stat)
{
    // The name in parentheses may itself hold spaces and parentheses: fields follow the last ')'.
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos || close + 4 > stat.size())
        return std::nullopt;
    // For "7 (a b) S 42 1" the rest is "S 42 1"; past its first space the number parser reads 42
    // and stops at the next space.
    std::string_view rest = stat.substr(close + 2); // "S 1234 ..."
    const auto space = rest.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    rest.remove_prefix(space + 1);
    pid_t parent = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
    if (error != std::errc() || end == rest.data())
        return std::nullopt;
    return parent;
}

bool commandLineRuns(std::string_view cmdline, std::string_view program)
{
    const auto first = cmdline.substr(0, cmdline.find('\0'));
    if (first == program)
        return true;
    // With no NUL there is no second word, and the substr below would throw for a start past the
    // end.
    if (first.size() == cmdline.size())
        return false;
    const auto rest = cmdline.substr(first.size() + 1);
    return rest.substr(0, rest.find('\0')) == program;
}

void killRunningChildren(const std::filesystem::path& program)
{
    // An empty path would equal the first word of an empty command line.
    if (program.empty())
        return;
    const pid_t self = ::getpid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        const auto [end, bad] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a number, which skips entries such as "self".
        if (bad != std::errc() || end != name.data() + name.size() || parentOf(pid) != self)
            continue;
        const auto cmdline = sys::readFile("/proc/" + name + "/cmdline");
        if (cmdline && commandLineRuns(*cmdline, program.string()))
            killChild(pid);
    }
}

} // namespace orvane
