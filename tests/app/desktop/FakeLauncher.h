#pragma once

#include "app/desktop/Launcher.h"

#include <set>
#include <string>
#include <vector>

namespace orvane::test {

// Records every attempt; only the programs it is told about start.
class FakeLauncher : public Launcher {
public:
    bool launch(const std::vector<std::string>& arguments) override
    {
        attempts.push_back(arguments);
        return !arguments.empty() && installed.contains(arguments.front());
    }

    std::set<std::string> installed;
    std::vector<std::vector<std::string>> attempts;
};

} // namespace orvane::test
