#pragma once

#include <cstddef>
#include <functional>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orvane::test {

// Runs `body` in a child process in which each of `calls` fails with `error` before the kernel
// looks at it, as on a kernel without the call, behind a system-call filter, or where the
// filesystem refuses: what this machine cannot be made to do otherwise. Gives what `body`
// gives (the faults it found; empty when none), or the child's end when it gave nothing.
inline std::string inChildRefusing(const std::vector<long>& calls, int error, const std::function<std::string()>& body)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
        for (const long call : calls) {
            filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
            filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
        }
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        const sock_fprog program{.len = static_cast<unsigned short>(filter.size()), .filter = filter.data()};
        std::string faults = "the filter could not be set";
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0)
            faults = body();
        const bool sent = ::write(pipeEnds[1], faults.data(), faults.size()) == static_cast<ssize_t>(faults.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string faults;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        faults.append(chunk, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        faults += " (the child ended with status " + std::to_string(status) + ")";
    return faults;
}

// The calls that give a file a second name.
inline std::vector<long> linkCalls()
{
#ifdef SYS_link
    return {SYS_link, SYS_linkat};
#else
    return {SYS_linkat};
#endif
}

} // namespace orvane::test
