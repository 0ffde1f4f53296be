#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvane::sys {

// Runs a helper program and collects what it prints.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Runs `program` (an absolute path, no shell) with the arguments, standard output to a
    // pipe, standard error to the null device, standard input and the environment inherited.
    // Reads the pipe to its end, then waits for the exit. Gives the output of a run that
    // exited with status 0; none when the launch failed or the program failed.
    virtual std::optional<std::string> run(const std::string& program, const std::vector<std::string>& arguments) = 0;

    // Like run, but the output of a program that exited with a failure status counts too; one
    // that could not be launched, was killed at a limit or ended by a signal still gives none.
    virtual std::optional<std::string> runAnyExit(const std::string& program, const std::vector<std::string>& arguments)
    {
        return run(program, arguments);
    }
};

class SpawnProcessRunner final : public ProcessRunner {
public:
    // A program that runs longer than `timeLimit`, or prints more than `outputLimit` bytes, is
    // killed and counts as failed, so a hung helper cannot hold its caller.
    explicit SpawnProcessRunner(std::chrono::milliseconds timeLimit = std::chrono::seconds(5),
                                size_t outputLimit = 16 * 1024 * 1024);

    std::optional<std::string> run(const std::string& program, const std::vector<std::string>& arguments) override;
    std::optional<std::string> runAnyExit(const std::string& program, const std::vector<std::string>& arguments) override;

private:
    enum class ExitStatus { mustBeZero, any };
    std::optional<std::string> launch(const std::string& program, const std::vector<std::string>& arguments, ExitStatus accepted);

    std::chrono::milliseconds timeLimit_;
    size_t outputLimit_;
};

} // namespace orvane::sys
