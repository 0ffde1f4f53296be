#include "core/history/HistoryStore.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace orvane {

namespace {

std::filesystem::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

} // namespace

std::filesystem::path defaultHistoryFolder()
{
    // A relative XDG_DATA_HOME is ignored, as the XDG base folder rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && std::filesystem::path(data).is_absolute())
        return std::filesystem::path(data) / "Orvane";
    return homeFolder() / ".local" / "share" / "Orvane";
}

} // namespace orvane
