#include "core/linux/StatVfs.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <charconv>
#include <sstream>
#include <sys/statvfs.h>
#include <vector>

namespace orvane::sys {

namespace {

bool parseCount(std::string_view text, uint64_t& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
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
        const auto fields = tabSeparatedFields(line);
        VfsStats stats;
        if (fields.size() != 5 || fields[0].empty() || !parseCount(fields[1], stats.blocks)
            || !parseCount(fields[2], stats.freeBlocks) || !parseCount(fields[3], stats.availableBlocks)
            || !parseCount(fields[4], stats.fragmentSize))
            continue;
        table[std::string(fields[0])] = stats;
    }
    return table;
}

FixtureStatVfs::FixtureStatVfs(const SysRoot& root)
    : table_(parseStatVfsTable(readFile(root.at("/statvfs.tsv")).value_or("")))
{
}

std::optional<VfsStats> FixtureStatVfs::stat(const std::string& mountPoint) const
{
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
