#pragma once

#include "core/linux/SysRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace orvane::test {

// A writable copy of a fixture tree's /sys, removed again at the end of the test, for tests
// that change an attribute between two reads as a live machine would.
class TreeCopy {
public:
    explicit TreeCopy(const sys::SysRoot& from)
    {
        namespace fs = std::filesystem;
        const auto name = "orvane-sensors-" + std::to_string(std::random_device{}());
        root_.base = fs::temp_directory_path() / name;
        fs::create_directories(root_.base);
        std::error_code noSys; // a machine without /sys copies as an empty tree
        fs::copy(from.at("/sys"), root_.at("/sys"), fs::copy_options::recursive | fs::copy_options::copy_symlinks, noSys);
    }
    ~TreeCopy()
    {
        std::error_code error;
        std::filesystem::remove_all(root_.base, error);
    }
    TreeCopy(const TreeCopy&) = delete;
    TreeCopy& operator=(const TreeCopy&) = delete;

    const sys::SysRoot& root() const { return root_; }

    // Writes an attribute as the kernel shows it: the value and a newline.
    void set(const std::string& abs, const std::string& value) const
    {
        std::filesystem::create_directories(root_.at(abs).parent_path());
        std::ofstream(root_.at(abs)) << value << '\n';
    }

private:
    sys::SysRoot root_;
};

} // namespace orvane::test
