/*
 * Gives a test a folder on the real disk to write files into and read them back from, for as long
 * as the object lives.
 */
#pragma once

#include "core/linux/ReadFile.h"

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

namespace orvane::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvane-history-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so pattern holds the real name only
        // after the call.
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        // With an error_code, remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    void write(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of the statement, so a following read() sees the
        // whole content.
        std::ofstream(path / name, std::ios::binary) << content;
    }
    std::optional<std::string> read(const std::string& name) const { return sys::readFile(path / name); }

    std::filesystem::path path;
};

} // namespace orvane::test
