// A fake message bus for the end-to-end tests: fake_bus <kind> <socket path>, where kind is
// silent, first-line, login-only, first-only or hello-only. Says "ready" once it listens and
// serves until SIGTERM.
#include "support/FakeBus.h"

#include <csignal>
#include <cstdio>
#include <map>

int main(int argc, char** argv)
{
    using orvane::test::BusKind;
    const std::map<std::string, BusKind> kinds{
        {"silent", BusKind::silent}, {"first-line", BusKind::firstLine}, {"login-only", BusKind::loginOnly},
        {"first-only", BusKind::firstOnly}, {"hello-only", BusKind::helloOnly}};
    if (argc != 3 || !kinds.contains(argv[1])) {
        std::fputs("usage: fake_bus silent|first-line|login-only|first-only|hello-only <socket path>\n", stderr);
        return 2;
    }
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr); // before the server's thread, which inherits it
    orvane::test::FakeBus bus(argv[2], kinds.at(argv[1]));
    if (!bus.start().listening())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}
