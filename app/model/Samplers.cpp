/*
 * Builds the samplers on one shared root and clock, leaving only the sensors sampler for the first
 * call of sens().
 */
#include "app/model/Samplers.h"

namespace orvane {

// Members are initialized in declaration order, so statVfs_ must stay declared before disk, which
// dereferences it here.
Samplers::Samplers(const sys::SysRoot& root, const sys::Clock& clock, std::filesystem::path trafficTool, sys::ProcessRunner& runner)
    : root_(root)
    , statVfs_(sys::makeStatVfs(root))
    , cpu(root)
    , mem(root)
    , disk(root, clock, *statVfs_)
    , bat(root)
    , net(root, clock)
    , proc(root, clock)
    , traffic(std::move(trafficTool), runner, clock)
    , thermal(root, clock)
{
}

SensorsSampler& Samplers::sens()
{
    if (!sens_)
        sens_ = std::make_unique<SensorsSampler>(root_, thermal);
    return *sens_;
}

} // namespace orvane
