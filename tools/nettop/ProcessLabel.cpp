#include "tools/nettop/ProcessLabel.h"

#include "core/format/Utf8.h"
#include "core/linux/ReadFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvane::nettop {

std::string sanitizeLabel(std::string_view name)
{
    // In well-formed UTF-8 a byte below 0x80 is always a whole character, so this touches
    // nothing inside a longer one.
    const auto breaksAField = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == ',';
    };
    std::string label = repairUtf8(name);
    std::replace_if(label.begin(), label.end(), breaksAField, '_');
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
