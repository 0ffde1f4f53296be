#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One mounted volume; its identity in lists is its path.
struct VolumeInfo {
    std::string name; // the volume's name, or the last component of its path
    std::string path; // the mount path, "/" for the startup volume
    int64_t total = 0;
    int64_t free = 0; // available to the user, never negative
    bool isBoot = false;

    double usedFraction() const { return total <= 0 ? 0.0 : 1.0 - double(free) / double(total); }

    bool operator==(const VolumeInfo&) const = default;
};

struct DiskReading {
    std::vector<VolumeInfo> volumes; // startup volume first, then by name
    double readPerSec = 0;           // bytes per second over all block-storage devices
    double writePerSec = 0;

    // The startup volume, else the first listed one.
    std::optional<VolumeInfo> boot() const
    {
        for (const auto& volume : volumes)
            if (volume.isBoot)
                return volume;
        if (volumes.empty())
            return std::nullopt;
        return volumes.front();
    }

    bool operator==(const DiskReading&) const = default;
};

} // namespace orvane
