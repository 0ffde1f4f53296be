/*
 * Locates helpers from the running executable's own path, so the working directory does not
 * matter.
 */
#include "app/model/HelperPath.h"

#include <system_error>

namespace orvane {

std::filesystem::path installedHelper(std::string_view name)
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const auto beside = executable.parent_path() / name;
    if (std::filesystem::exists(beside, error))
        return beside;
    // An executable in /usr/bin gives /usr/libexec/orvane/; this path is returned without checking
    // that it exists.
    return executable.parent_path().parent_path() / "libexec/orvane" / name;
}

} // namespace orvane
