#pragma once

#include "core/linux/ProcessRunner.h"

#include <deque>

namespace orvane::test {

// Answers each run with the next recorded output (none = the launch failed) and notes the
// command lines it was asked to run.
class FakeProcessRunner final : public sys::ProcessRunner {
public:
    std::optional<std::string> run(const std::string& program, const std::vector<std::string>& arguments) override
    {
        std::vector<std::string> commandLine{program};
        commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
        runs.push_back(commandLine);
        if (outputs.empty())
            return std::nullopt;
        auto output = outputs.front();
        outputs.pop_front();
        return output;
    }

    std::deque<std::optional<std::string>> outputs;
    std::vector<std::vector<std::string>> runs;
};

} // namespace orvane::test
