#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace orvane::test {

// Sets one environment variable, or unsets it when given no value, while it lives; then puts
// back what the process had, or unsets it again, so that no test leaks its setting into the next.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
    {
        if (const char* current = std::getenv(name_.c_str()))
            previous_ = current;
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ~ScopedEnv()
    {
        if (previous_)
            ::setenv(name_.c_str(), previous_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace orvane::test
