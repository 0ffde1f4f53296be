#pragma once

#include "app/settings/SettingsFile.h"
#include "support/StoreWriters.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace orvane::test {

// What may stand at a settings file's name that a read must neither wait on nor take whole.
struct Obstacle {
    const char* what;
    std::function<void(const std::filesystem::path& file)> place;
    // A save that wrongly went through a link to a device would replace the device itself
    // when the tests run as root, so such a case is only read.
    bool device = false;
};

// A store file holding {"theme": "mono"} and a list of numbers, `size` bytes in all.
inline std::string storeFileOfSize(size_t size)
{
    std::string text = "{\"theme\": \"mono\", \"pad\": [0";
    while (text.size() + 2 + 2 <= size)
        text += ",0";
    text.append(size - text.size() - 2, ' ');
    return text + "]}";
}

inline std::vector<Obstacle> storeObstacles()
{
    return {
        {"a pipe no one writes", [](const std::filesystem::path& file) { ::mkfifo(file.c_str(), 0600); }},
        {"a link to an endless device", [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); }, true},
        {"a file a byte over the bound", [](const std::filesystem::path& file) {
             std::ofstream(file) << storeFileOfSize(settingsFileRules.maxSize + 1);
         }},
    };
}

// What root, run with another user's home kept, may find at config/Orvane in that home.
struct InAnotherUsersHome {
    const char* what;
    std::function<void(const std::filesystem::path& folder, const std::vector<std::string>& names)> place;
    const char* theme; // what the first file gives at the start
};

// Links at every one of `names`, or the user's own file or a damaged one at the first.
inline std::vector<InAnotherUsersHome> inAnotherUsersHome()
{
    namespace fs = std::filesystem;
    using Names = std::vector<std::string>;
    return {
        {"links planted to a file of root's", [](const fs::path& folder, const Names& names) {
             std::ofstream(folder / "../../../system.json") << R"({"theme": "mono"})";
             for (const auto& name : names)
                 fs::create_symlink(folder / "../../../system.json", folder / name);
         }, nullptr},
        {"links planted to nowhere", [](const fs::path& folder, const Names& names) {
             for (const auto& name : names)
                 fs::create_symlink(folder / "../../../far/away" / name, folder / name);
         }, nullptr},
        {"the user's own file", [](const fs::path& folder, const Names& names) {
             std::ofstream(folder / names.front()) << R"({"theme": "mono"})";
         }, "mono"},
        {"a damaged file", [](const fs::path& folder, const Names& names) { std::ofstream(folder / names.front()) << "{"; }, nullptr},
        {"no folder yet", [](const fs::path& folder, const Names&) { fs::remove_all(folder.parent_path()); }, nullptr},
    };
}

// A scratch folder holding "home", a user's home with config/Orvane in it, and what root finds
// there; root's writer sees the home as that user's.
class AnotherUsersHome {
public:
    AnotherUsersHome(const InAnotherUsersHome& found, const std::vector<std::string>& names)
    {
        std::filesystem::create_directories(folder());
        std::ofstream(folder() / ("." + names.front() + ".a1B2c3")) << "part of a write";
        found.place(folder(), names);
        before_ = everythingIn(top_.path);
    }
    std::filesystem::path folder() const { return top_ / "home/config/Orvane"; }
    StoreWriter root() const { return rootFindingAnotherUsers(top_ / "home"); }
    bool unchanged() const { return everythingIn(top_.path) == before_; }

private:
    TempFolder top_;
    std::map<std::string, std::string> before_;
};

} // namespace orvane::test
