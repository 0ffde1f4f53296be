#pragma once

#include "core/linux/SysRoot.h"
#include "TempFolder.h" // beside this file, whichever root the includer names it from

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace orvane::test {

// A throw-away filesystem root for cases that no shipped fixture tree shows.
class TempTree {
public:
    TempTree() : base_(madeTemporaryFolder("orvane-tree")) {}
    ~TempTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // `abs` is the path as it would be on a live system ("/proc/diskstats").
    void write(const std::string& abs, const std::string& text) const
    {
        const auto path = root().at(abs);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void makeDirectory(const std::string& abs) const { std::filesystem::create_directories(root().at(abs)); }
    void link(const std::string& abs, const std::string& target) const
    {
        const auto path = root().at(abs);
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::create_symlink(target, path);
    }

    sys::SysRoot root() const { return sys::SysRoot{base_}; }

private:
    std::filesystem::path base_;
};

} // namespace orvane::test
