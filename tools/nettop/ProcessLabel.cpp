#include "tools/nettop/ProcessLabel.h"

#include "core/format/Utf8.h"
#include "core/linux/ReadFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvane::nettop {

std::string sanitizeLabel(std::string_view name)
{
    // Cleaned as the process lists clean a name, so the two show a process alike; the line
    // breaks that would end a record go with the rest. In well-formed UTF-8 a byte below 0x80
    // is always a whole character, so the comma is never part of a longer one.
    std::string label = sanitizedName(name);
    std::replace(label.begin(), label.end(), ',', '_');
    return label;
}

std::string processName(const sys::SysRoot& root, int32_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid);
    std::error_code error;
    std::string exe = std::filesystem::read_symlink(root.at(dir + "/exe"), error).string();
    if (!error) {
        constexpr std::string_view deleted = " (deleted)"; // the binary was replaced by an upgrade
        if (exe.ends_with(deleted))
            exe.resize(exe.size() - deleted.size());
        const std::string base = std::filesystem::path(exe).filename().string();
        if (!base.empty())
            return base;
    }
    if (auto comm = sys::readLine(root.at(dir + "/comm")); comm && !comm->empty())
        return *comm;
    return "?";
}

} // namespace orvane::nettop
