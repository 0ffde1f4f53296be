#pragma once

#include <cstdlib>
#include <ctime>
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

// Local time in one fixed zone while it lives, whatever the machine's zone; by default five
// hours behind UTC all year, which history tests use because month keys follow local time.
class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const char* zone = "EST5") : zone_(std::in_place, "TZ", zone) { ::tzset(); }
    ~PinnedTimeZone()
    {
        // The C library reads TZ again only once the old value is back.
        zone_.reset();
        ::tzset();
    }

private:
    std::optional<ScopedEnv> zone_;
};

} // namespace orvane::test
