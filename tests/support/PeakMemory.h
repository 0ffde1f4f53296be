#pragma once

#include <fstream>
#include <string>
#include <sys/resource.h>

namespace orvane::test {

// How far this process's resident memory rose above where it stood when the watch began. The
// kernel's high-water mark is reset at the start, so an earlier peak of the test run hides
// nothing; where it cannot be reset, the lifetime peak gives a bound that is never too high.
class PeakMemory {
public:
    PeakMemory()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        start = statusKiB("VmHWM:");
        if (start == 0)
            start = lifetimePeakKiB();
    }

    long growthKiB() const
    {
        const long peak = statusKiB("VmHWM:");
        return (peak > 0 ? peak : lifetimePeakKiB()) - start;
    }

private:
    static long statusKiB(const std::string& field)
    {
        std::ifstream status("/proc/self/status");
        for (std::string name; status >> name;) {
            long value = 0;
            if (name == field && status >> value)
                return value;
        }
        return 0;
    }

    static long lifetimePeakKiB()
    {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    long start = 0;
};

} // namespace orvane::test
