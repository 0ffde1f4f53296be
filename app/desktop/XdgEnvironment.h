#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvane {

// The freedesktop locations and names that the system actions depend on.
struct XdgEnvironment {
    std::vector<std::string> currentDesktops;    // XDG_CURRENT_DESKTOP, in its order
    std::filesystem::path dataHome;              // XDG_DATA_HOME
    std::vector<std::filesystem::path> dataDirs; // XDG_DATA_DIRS
    std::filesystem::path configHome;            // XDG_CONFIG_HOME
    std::vector<std::filesystem::path> configDirs; // XDG_CONFIG_DIRS
    std::vector<std::filesystem::path> searchPath; // PATH
    std::string terminal;                        // TERMINAL

    // From this process's environment, with the XDG base folders' defaults; relative paths,
    // which those rules say to ignore, are left out.
    static XdgEnvironment fromProcess();

    // Where desktop entries of applications live, most important first.
    std::vector<std::filesystem::path> applicationFolders() const;
};

// The executable file a program name stands for: a name with a "/" as it is, any other
// through the search path.
std::filesystem::path findProgram(const std::string& name, const std::vector<std::filesystem::path>& searchPath);

} // namespace orvane
