#pragma once

#include "core/linux/SysRoot.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::sys {

// The statvfs fields the disk sampler uses; counts are in units of `fragmentSize` bytes.
struct VfsStats {
    uint64_t blocks = 0;
    uint64_t freeBlocks = 0;      // including the blocks reserved for root
    uint64_t availableBlocks = 0; // what an unprivileged user may still write
    uint64_t fragmentSize = 0;

    bool operator==(const VfsStats&) const = default;
};

// The filesystem statistics of a mount point.
class StatVfs {
public:
    virtual ~StatVfs() = default;
    // Nothing when the mount point cannot be queried.
    virtual std::optional<VfsStats> stat(const std::string& mountPoint) const = 0;
};

class SystemStatVfs final : public StatVfs {
public:
    std::optional<VfsStats> stat(const std::string& mountPoint) const override;
};

// Tab-separated lines "mount-point blocks bfree bavail frsize"; "#" starts a comment.
// Malformed lines are skipped.
std::map<std::string, VfsStats> parseStatVfsTable(std::string_view text);

// The fixture form: answers from statvfs.tsv at the top of a fixture tree, so a run on
// the tree shows the tree's volumes rather than the host's.
class FixtureStatVfs final : public StatVfs {
public:
    explicit FixtureStatVfs(const SysRoot& root);
    std::optional<VfsStats> stat(const std::string& mountPoint) const override;

private:
    std::map<std::string, VfsStats> table_;
};

// The live statvfs on "/", the fixture form under any other root.
std::unique_ptr<StatVfs> makeStatVfs(const SysRoot& root);

} // namespace orvane::sys
