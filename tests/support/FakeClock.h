#pragma once

#include "core/linux/Clock.h"

namespace orvane::test {

// A clock that moves only when told to.
class FakeClock final : public sys::Clock {
public:
    std::chrono::nanoseconds monotonic() const override { return mono; }
    std::chrono::nanoseconds boottime() const override { return boot; }
    std::chrono::system_clock::time_point wall() const override { return wallTime; }

    // Moves every clock by the same amount, as time does when the machine is awake.
    void advance(std::chrono::nanoseconds by)
    {
        mono += by;
        boot += by;
        wallTime += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
    }

    std::chrono::nanoseconds mono{std::chrono::seconds(1000)};
    std::chrono::nanoseconds boot{std::chrono::seconds(1000)};
    std::chrono::system_clock::time_point wallTime{std::chrono::seconds(1'800'000'000)};
};

} // namespace orvane::test
