/*
 * Wraps lookUpOwners in a file cache: it reads the last run's memory, drops it if it names another
 * boot, does the lookup and saves the resulting memory.
 */
#include "tools/nettop/OwnerCache.h"

namespace orvane::nettop {

OwnerLookup rememberedOwners(const sys::SysRoot& root, uid_t viewer, std::span<const uint64_t> inodes,
                             std::string_view bootId, const CacheFolder* folder, std::chrono::nanoseconds now)
{
    const auto text = openCacheFile(folder, ownerCacheFile);
    auto remembered = text ? parseOwnerMemory(*text) : std::nullopt;
    if (remembered && remembered->bootId != bootId)
        remembered.reset();

    OwnerLookup lookup = lookUpOwners(root, viewer, inodes, remembered.value_or(OwnerMemory{}), now);
    lookup.memory.bootId = std::string(bootId);
    if (folder != nullptr) {
        const std::string updated = encodeOwnerMemory(lookup.memory);
        // When no text was read, the empty optional differs from every string, so a first run
        // writes the file.
        if (updated != text)
            folder->write(ownerCacheFile, updated); // a cache that cannot be written costs a scan, nothing more
    }
    return lookup;
}

} // namespace orvane::nettop
