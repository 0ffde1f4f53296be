#include "app/desktop/SpawnLauncher.h"

#include "app/desktop/ChildStart.h"
#include "core/diagnostics/Diagnostics.h"

#include <thread>

namespace orvane {

namespace {

void reap(pid_t pid)
{
    std::thread([pid] { reapChild(pid); }).detach();
}

} // namespace

bool SpawnLauncher::launch(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return false;
    const auto pid = startChild({.session = ChildStart::Session::own, .inputFromNull = true, .closeOthers = true},
                                arguments, /*searchPath=*/true);
    if (!pid) {
        diag::warnOnce(diag::Area::desktop, "start " + arguments.front(), arguments.front() + " cannot be started");
        return false;
    }
    reap(*pid);
    return true;
}

} // namespace orvane
