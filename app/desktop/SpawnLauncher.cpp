/*
 * Starts a program as a detached child and gives its pid to a thread that waits for it. A true
 * from launch means only that the child was started, not that it went on to succeed.
 */
#include "app/desktop/SpawnLauncher.h"

#include "app/desktop/XdgEnvironment.h"
#include "core/diagnostics/Diagnostics.h"
#include "core/linux/ChildStart.h"

#include <thread>

namespace orvane {

namespace {

void reap(pid_t pid)
{
    std::thread([pid] { sys::reapChild(pid); }).detach();
}

} // namespace

bool SpawnLauncher::launch(const std::vector<std::string>& arguments)
{
    // front() on an empty list is undefined, so emptiness is tested first.
    if (arguments.empty() || arguments.front().empty())
        return false;
    const auto program = findProgram(arguments.front(), XdgEnvironment::fromProcess().searchPath);
    const auto pid = sys::startChild({.session = sys::ChildStart::Session::own, .inputFromNull = true, .closeOthers = true},
                                     program.string(), arguments);
    if (!pid) {
        diag::warnOnce(diag::Area::desktop, "start " + arguments.front(), arguments.front() + " cannot be started");
        return false;
    }
    // Each started child must get here, or it would stay a zombie after it exits.
    reap(*pid);
    return true;
}

} // namespace orvane
