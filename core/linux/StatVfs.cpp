/*
 * Answers block counts for a mount point, either from the live statvfs call or from a table read
 * out of a fixture file. makeStatVfs chooses by the root, so callers work with one interface. The
 * fixture table is filled in the constructor and only looked up afterwards; an unreadable file
 * gives an empty table, and every lookup then yields nothing.
 */
#include "core/linux/StatVfs.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <sstream>
#include <sys/statvfs.h>
#include <vector>

namespace orvane::sys {

namespace {

// Columns: mount point, blocks, free blocks, available blocks, fragment size.
std::optional<std::pair<std::string_view, VfsStats>> statsOf(const std::vector<std::string_view>& fields)
{
    // Empty fields count too, so a doubled tab makes six fields and the line is refused.
    if (fields.size() != 5 || fields[0].empty())
        return std::nullopt;
    const auto blocks = parseUnsigned(fields[1]);
    const auto freeBlocks = parseUnsigned(fields[2]);
    const auto availableBlocks = parseUnsigned(fields[3]);
    const auto fragmentSize = parseUnsigned(fields[4]);
    if (!blocks || !freeBlocks || !availableBlocks || !fragmentSize)
        return std::nullopt;
    return std::pair(fields[0], VfsStats{*blocks, *freeBlocks, *availableBlocks, *fragmentSize});
}

} // namespace

std::optional<VfsStats> SystemStatVfs::stat(const std::string& mountPoint) const
{
    struct statvfs raw {};
    if (::statvfs(mountPoint.c_str(), &raw) != 0)
        return std::nullopt;
    // Some filesystems leave f_frsize at 0; f_bsize is then the unit.
    const uint64_t unit = raw.f_frsize != 0 ? raw.f_frsize : raw.f_bsize;
    return VfsStats{raw.f_blocks, raw.f_bfree, raw.f_bavail, unit};
}

std::map<std::string, VfsStats> parseStatVfsTable(std::string_view text)
{
    std::map<std::string, VfsStats> table;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        // The key is copied because entry->first is a view into `line`, which the next getline
        // overwrites. A later row for the same mount point replaces the earlier one.
        if (const auto entry = statsOf(tabSeparatedFields(line)))
            table[std::string(entry->first)] = entry->second;
    }
    return table;
}

FixtureStatVfs::FixtureStatVfs(const SysRoot& root)
    : table_(parseStatVfsTable(readFile(root.at("/statvfs.tsv")).value_or("")))
{
}

std::optional<VfsStats> FixtureStatVfs::stat(const std::string& mountPoint) const
{
    // Only the exact text matches: a row for "/home" does not answer "/home/user", though the live
    // call accepts a path inside a filesystem.
    const auto found = table_.find(mountPoint);
    if (found == table_.end())
        return std::nullopt;
    return found->second;
}

std::unique_ptr<StatVfs> makeStatVfs(const SysRoot& root)
{
    if (root.isLive())
        return std::make_unique<SystemStatVfs>();
    return std::make_unique<FixtureStatVfs>(root);
}

} // namespace orvane::sys
