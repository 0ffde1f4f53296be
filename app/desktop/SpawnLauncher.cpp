#include "app/desktop/SpawnLauncher.h"

#include "app/desktop/SpawnSetup.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace orvane {

namespace {

void reap(pid_t pid)
{
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

bool SpawnLauncher::launch(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return false;
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnSetup setup(SpawnSetup::Session::own);
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv.front(), &setup.actions, &setup.attributes, argv.data(), environ) != 0)
        return false;
    reap(pid);
    return true;
}

} // namespace orvane
