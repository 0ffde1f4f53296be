/*
 * Turns running tick counters into load shares by comparing each sample with the one before, kept
 * in prev_. The core counts are read once at construction, while the load averages are read afresh
 * for each successful sample.
 */
#include "core/sampling/CPUSampler.h"

#include "core/linux/LoadAvg.h"
#include "core/linux/ProcStat.h"
#include "core/linux/Sysctl.h"

namespace orvane {

// The Sysctl is a temporary, which is enough because the other constructor reads both core counts
// from it and keeps no reference.
CPUSampler::CPUSampler(const sys::SysRoot& root)
    : CPUSampler(std::make_unique<sys::ProcessorLoad>(root), sys::Sysctl(root), std::make_unique<sys::LoadAvg>(root))
{
}

CPUSampler::CPUSampler(std::unique_ptr<ProcessorLoadPort> load, const SysctlPort& sysctl, std::unique_ptr<LoadAvgPort> loads)
    : load_(std::move(load))
    , loads_(std::move(loads))
    , perfCores_(sysctlInt(sysctl, "hw.perflevel0.logicalcpu"))
    , effCores_(sysctlInt(sysctl, "hw.perflevel1.logicalcpu"))
{
}

CPUReading CPUSampler::sample()
{
    auto ticks = load_->processorLoadInfo();
    // prev_ is left alone here, so the next good sample covers the whole time since the last good
    // one.
    if (!ticks)
        return CPUReading{};

    CPUReading reading;
    // The sizes differ on the first sample, when prev_ is empty, and after the number of
    // processors changes; the shares then stay 0.
    if (ticks->size() == prev_.size()) {
        double sumUser = 0, sumSystem = 0, sumAll = 0;
        reading.cores.reserve(ticks->size());
        for (size_t i = 0; i < ticks->size(); ++i) {
            const ProcessorTicks& now = (*ticks)[i];
            const ProcessorTicks& before = prev_[i];
            // Unsigned 32-bit differences stay right across a counter's wrap.
            const double dUser = uint32_t(now.user - before.user);
            const double dSystem = uint32_t(now.system - before.system);
            const double dIdle = uint32_t(now.idle - before.idle);
            const double dNice = uint32_t(now.nice - before.nice);

            const double userNice = dUser + dNice;
            const double busy = userNice + dSystem;
            const double all = busy + dIdle;
            // Differences of 20 user, 5 nice, 15 system and 60 idle give 40 / 100 = 0.4; a
            // processor with no new ticks gives 0.
            reading.cores.push_back(all > 0 ? busy / all : 0);
            sumUser += userNice;
            sumSystem += dSystem;
            sumAll += all;
        }
        if (sumAll > 0) {
            reading.total = (sumUser + sumSystem) / sumAll;
            reading.user = sumUser / sumAll;
            reading.system = sumSystem / sumAll;
        }
    }
    reading.perfCores = perfCores_;
    reading.effCores = effCores_;
    reading.loadAvg = loadAverage(*loads_);
    // This must follow the loop, which still reads the old ticks, and it also sets the new
    // baseline when the sizes differed.
    prev_ = std::move(*ticks);
    return reading;
}

} // namespace orvane
