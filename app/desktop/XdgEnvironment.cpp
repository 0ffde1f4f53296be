/*
 * Takes a snapshot of the process's environment variables and answers path questions from it.
 * Lists are split at colons, stripped of empty and relative parts, and kept in order, because
 * lookups take the first match. Later changes to the variables do not reach a snapshot already
 * made.
 */
#include "app/desktop/XdgEnvironment.h"

#include "core/linux/UserFolders.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // For "a::b" the parts are "a" and "b": the empty piece between the colons is skipped. The
    // last part ends at the text's size, which puts start one past it and ends the loop.
    while (start <= text.size()) {
        const auto end = std::min(text.find(':', start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<std::filesystem::path> absolutePaths(const std::string& list, const char* fallback)
{
    std::vector<std::filesystem::path> paths;
    // The fallback replaces an empty list only; a list holding nothing but relative paths gives no
    // paths. Calling front() relies on split() dropping empty parts.
    for (const auto& part : split(list.empty() ? fallback : list))
        if (part.front() == '/')
            paths.emplace_back(part);
    return paths;
}

bool isExecutableFile(const std::filesystem::path& path)
{
    struct stat info {};
    // The regular-file test is needed because a directory can pass the X_OK check too. stat
    // follows symbolic links, so a link to a program counts.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

XdgEnvironment XdgEnvironment::fromProcess()
{
    XdgEnvironment environment;
    environment.currentDesktops = split(variable("XDG_CURRENT_DESKTOP"));
    environment.dataHome = sys::xdgBaseFolder("XDG_DATA_HOME", ".local/share");
    environment.dataDirs = absolutePaths(variable("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
    environment.configHome = sys::xdgBaseFolder("XDG_CONFIG_HOME", ".config");
    environment.configDirs = absolutePaths(variable("XDG_CONFIG_DIRS"), "/etc/xdg");
    environment.searchPath = absolutePaths(variable("PATH"), "/usr/local/bin:/usr/bin:/bin");
    environment.terminal = variable("TERMINAL");
    return environment;
}

std::vector<std::filesystem::path> XdgEnvironment::applicationFolders() const
{
    std::vector<std::filesystem::path> folders{dataHome / "applications"};
    for (const auto& dir : dataDirs)
        folders.push_back(dir / "applications");
    return folders;
}

std::filesystem::path findProgram(const std::string& name, const std::vector<std::filesystem::path>& searchPath)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return isExecutableFile(name) ? std::filesystem::path(name) : std::filesystem::path();
    for (const auto& folder : searchPath)
        if (isExecutableFile(folder / name))
            return folder / name;
    return {};
}

} // namespace orvane
