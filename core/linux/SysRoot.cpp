/*
 * Turns live absolute paths into paths under a chosen root.
 */
#include "core/linux/SysRoot.h"

#include <cstdlib>

namespace orvane::sys {

std::filesystem::path SysRoot::at(std::string_view abs) const
{
    // Joining an absolute path would discard base: "/proc/stat" under "/tree" has to become
    // "/tree/proc/stat".
    while (!abs.empty() && abs.front() == '/')
        abs.remove_prefix(1);
    return base / abs;
}

SysRoot SysRoot::fromEnvironment()
{
    const char* root = std::getenv("ORVANE_SYSROOT");
    if (root == nullptr || *root == '\0')
        return {};
    return SysRoot{root};
}

} // namespace orvane::sys
