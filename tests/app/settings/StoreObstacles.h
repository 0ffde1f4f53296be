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
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file / "inside"); }},
        {"a file a byte over the bound", [](const std::filesystem::path& file) {
             std::ofstream(file) << storeFileOfSize(settingsFileRules.maxSize + 1);
         }},
    };
}

// What root may find at its store folder: in another user's home it runs in (sudo -E keeps
// HOME), or in its own home, with links there that lead through that user's folder or
// elsewhere. Beside "home" (the user's), a scratch folder holds "root" (root's own), "open" (a
// folder of root's that others may write in) and "secret" (root's alone).
struct InAnotherUsersHome {
    const char* what;
    std::function<void(const std::filesystem::path& folder, const std::vector<std::string>& names)> place;
    const char* theme; // what the first file gives at the start
    const char* storeFolder = "home/config/Orvane";
    // Where a change lands when root follows the links: "secret/<first name>"; none when
    // nothing may be written.
    bool landsInSecret = false;
    // What the log says once when nothing may be written.
    const char* said = "is in a folder of another user";
};

// Links at every one of `names`, or the user's own file or a damaged one at the first.
inline std::vector<InAnotherUsersHome> inAnotherUsersHome()
{
    namespace fs = std::filesystem;
    using Names = std::vector<std::string>;
    const auto top = [](const fs::path& folder) { return (folder / "../../..").lexically_normal(); };
    const auto secrets = [top](const fs::path& folder, const Names& names) {
        fs::create_directories(top(folder) / "secret");
        for (const auto& name : names)
            std::ofstream(top(folder) / "secret" / name) << R"({"theme": "mono"})";
    };
    // Each name a link to the same name in `through`, itself a link, or a folder of links, into "secret".
    const auto chains = [top, secrets](const char* through) {
        return [=](const fs::path& folder, const Names& names) {
            secrets(folder, names);
            fs::create_directories(top(folder) / through);
            for (const auto& name : names) {
                fs::create_symlink(top(folder) / "secret" / name, top(folder) / through / name);
                fs::create_symlink(top(folder) / through / name, folder / name);
            }
        };
    };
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
        {"in root's home, chains through the user's links", chains("home"), nullptr, "root/config/Orvane", false,
         "is reached through a link"},
        {"in root's home, chains through a folder others may write in", chains("open"), nullptr, "root/config/Orvane", false,
         "is reached through a link"},
        {"in root's home, chains of root's all the way", chains("middle"), "mono", "root/config/Orvane", true},
        {"in root's home, its folder a link to the user's link into a folder of root's alone",
         [top, secrets](const fs::path& folder, const Names& names) {
             secrets(folder, names);
             std::ofstream(top(folder) / "secret" / ("." + names.front() + ".a1B2c3")) << "part of a write";
             fs::remove_all(folder);
             fs::create_symlink(top(folder) / "secret", top(folder) / "home/linked");
             fs::create_symlink(top(folder) / "home/linked", folder);
         }, nullptr, "root/config/Orvane", false, "is reached through a link"},
    };
}

// A scratch folder holding "home", a user's home with config/Orvane in it, and root's folders
// beside it, as root's writer sees them.
class AnotherUsersHome {
public:
    AnotherUsersHome(const InAnotherUsersHome& found, const std::vector<std::string>& names) : storeFolder_(found.storeFolder)
    {
        std::filesystem::create_directories(top_ / "home/config/Orvane");
        std::filesystem::create_directories(folder());
        std::ofstream(folder() / ("." + names.front() + ".a1B2c3")) << "part of a write";
        found.place(folder(), names);
        before_ = everythingIn(top_.path);
    }
    std::filesystem::path folder() const { return top_ / storeFolder_; }
    std::filesystem::path at(const std::string& name) const { return top_ / name; }
    StoreWriter root() const { return rootFindingAnotherUsers(top_ / "home", {top_ / "open"}); }
    bool unchanged() const { return everythingIn(top_.path) == before_; }

private:
    TempFolder top_;
    std::string storeFolder_;
    std::map<std::string, std::string> before_;
};

} // namespace orvane::test
