/*
 * Finds the user's home and XDG folders from the environment, falling back on the password
 * database.
 */
#include "core/linux/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace orvane::sys {

std::filesystem::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry, hence the check of found; the returned
    // path copies the string out of buffer.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::filesystem::path xdgBaseFolder(const char* variable, std::string_view fallback)
{
    if (const char* value = std::getenv(variable); value && *value && std::filesystem::path(value).is_absolute())
        return value;
    return homeFolder() / fallback;
}

} // namespace orvane::sys
