/*
 * Reports the address, byte totals and transfer rates of the machine's primary network interface.
 * Each sample asks for that interface again, collects its address and counters from the interface
 * list, and compares the counters with those of the previous sample. The remembered counters are
 * dropped whenever a sample has no interface or no counters, so rates resume with the second good
 * sample after a gap.
 */
#include "core/sampling/NetworkSampler.h"

#include <utility>

namespace orvane {

// root is not moved here, because several arguments use it and their order of evaluation is not
// fixed.
NetworkSampler::NetworkSampler(sys::SysRoot root, const sys::Clock& clock)
    : NetworkSampler(root, clock, sys::makeIfAddrs(root), sys::makeRouteNetlink(root))
{
}

NetworkSampler::NetworkSampler(sys::SysRoot root, const sys::Clock& clock, std::unique_ptr<sys::IfAddrs> ifAddrs,
                               std::unique_ptr<sys::RouteNetlink> routes)
    : route_(root, std::move(routes)), clock_(clock), ifAddrs_(std::move(ifAddrs))
{
}

NetworkReading NetworkSampler::sample()
{
    const std::string iface = route_.primaryInterface().value_or("");
    if (iface.empty()) {
        prev_.reset();
        return {};
    }

    NetworkReading reading;
    reading.interface = iface;
    std::optional<sys::IfAddr::LinkCounters> counters;
    if (const auto entries = ifAddrs_->list()) {
        for (const auto& entry : *entries) {
            // One interface has separate entries for its addresses and its link counters, so the
            // loop runs to the end. With several IPv4 addresses, the last one that converts to
            // text is kept.
            if (entry.name != iface)
                continue;
            if (entry.family == sys::IfAddr::Family::inet) {
                if (auto text = sys::numericHost(entry.ipv4))
                    reading.localIP = std::move(*text);
            } else if (entry.family == sys::IfAddr::Family::packet && entry.counters) {
                counters = entry.counters;
            }
        }
    }

    // Without counters this sample cannot be a reference: zeros would make the next
    // good read look like the whole counter arrived in one interval.
    if (!counters) {
        prev_.reset();
        return reading;
    }
    reading.totalIn = counters->rxBytes;
    reading.totalOut = counters->txBytes;

    const auto now = clock_.monotonic();
    // Counters of different interfaces can't be compared, so a switch gives no rates for one
    // sample. Neither does a counter that went back, where the unsigned difference would wrap.
    // Growth of 500,000 bytes in 2 seconds gives 250,000 per second.
    if (prev_ && prev_->iface == iface && reading.totalIn >= prev_->i && reading.totalOut >= prev_->o) {
        const double dt = std::chrono::duration<double>(now - prev_->t).count();
        if (dt > 0) {
            reading.downPerSec = static_cast<double>(reading.totalIn - prev_->i) / dt;
            reading.upPerSec = static_cast<double>(reading.totalOut - prev_->o) / dt;
        }
    }
    // Saved even when no rate was computed, so that a new interface or a reset counter becomes the
    // next reference.
    prev_ = Previous{iface, reading.totalIn, reading.totalOut, now};
    return reading;
}

} // namespace orvane
