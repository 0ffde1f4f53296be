#include "core/linux/DescriptorLimit.h"

#include <atomic>

namespace orvane::sys {

namespace {

rlimit currentLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        limit = {RLIM_INFINITY, RLIM_INFINITY};
    return limit;
}

// Zero until the limit was raised; no limit is zero while this program runs.
std::atomic<rlim_t> raisedFrom{0};

} // namespace

rlim_t raiseDescriptorLimit()
{
    rlimit limit = currentLimit();
    if (limit.rlim_cur >= limit.rlim_max)
        return limit.rlim_cur;
    const rlim_t starting = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return starting;
    raisedFrom = starting;
    return limit.rlim_cur;
}

rlim_t startingDescriptorLimit()
{
    const rlim_t starting = raisedFrom;
    return starting != 0 ? starting : currentLimit().rlim_cur;
}

} // namespace orvane::sys
