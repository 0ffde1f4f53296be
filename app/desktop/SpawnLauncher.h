#pragma once

#include "app/desktop/Launcher.h"

namespace orvane {

// Launcher on a program found in PATH: the child runs in a session of its own with default
// signal handling, reads nothing from this program's input and inherits no other descriptor. It is
// reaped by a waiting thread, never by ignoring SIGCHLD, which would take the exit status
// from every other waitpid in the program.
class SpawnLauncher : public Launcher {
public:
    bool launch(const std::vector<std::string>& arguments) override;
};

} // namespace orvane
