#pragma once

#include <chrono>

namespace orvane::sys {

// The clocks the samplers read, behind one seam so tests can step time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // Never steps backwards; stops while the machine is suspended.
    virtual std::chrono::nanoseconds monotonic() const = 0;
    // Like monotonic, but keeps counting through a suspend.
    virtual std::chrono::nanoseconds boottime() const = 0;
    virtual std::chrono::system_clock::time_point wall() const = 0;
};

class SystemClock final : public Clock {
public:
    std::chrono::nanoseconds monotonic() const override;
    std::chrono::nanoseconds boottime() const override;
    std::chrono::system_clock::time_point wall() const override;

    // One shared instance for production code.
    static const SystemClock& instance();
};

} // namespace orvane::sys
