#pragma once

#include <string>
#include <vector>

namespace orvane {

// Starts a program detached from this one, without a shell: arguments[0] is the program
// (looked up in PATH when it has no "/"), the rest are passed as they are.
class Launcher {
public:
    virtual ~Launcher() = default;
    // False when the program could not be started.
    virtual bool launch(const std::vector<std::string>& arguments) = 0;
};

} // namespace orvane
