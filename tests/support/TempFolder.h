#pragma once

#include "core/linux/ReadFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace orvane::test {

// A new folder "<stem>-XXXXXX" under the system's temporary folder. Thrown, the reason fails the
// test that asked for it; an empty path would have put its files in the current folder, the
// source tree perhaps.
inline std::filesystem::path madeTemporaryFolder(const std::string& stem)
{
    const std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    std::string name = pattern;
    if (::mkdtemp(name.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "no folder made from " + pattern);
    return name;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() : path(madeTemporaryFolder("orvane-store")) {}
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream(path / name, std::ios::binary) << content;
    }
    std::optional<std::string> read(const std::string& name) const { return sys::readFile(path / name); }

    std::filesystem::path path;
};

// Every name under the folder, links as links, with what each plain file holds.
inline std::map<std::string, std::string> everythingIn(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> found;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const auto status = it->symlink_status();
        std::string what = "(other)";
        if (fs::is_symlink(status)) {
            what = "-> " + fs::read_symlink(it->path()).string();
        } else if (fs::is_regular_file(status)) {
            std::ifstream in(it->path());
            what.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        found[it->path().lexically_relative(folder).string()] = what;
    }
    return found;
}

} // namespace orvane::test
