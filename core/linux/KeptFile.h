#pragma once

#include "core/linux/FileDescriptor.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::sys {

// A procfs or sysfs file read again on every sample. It stays open and is read from its start
// each time, which makes the kernel produce it anew without the path lookup, open and close of
// a fresh read. A read that fails reopens the file once (the device behind it may have gone
// and come back); a file that cannot be opened is looked for again on the next read. Missing
// and unreadable files give nothing, as readFile does. Not safe for concurrent use.
class KeptFile {
public:
    explicit KeptFile(std::filesystem::path path) : path_(std::move(path)) {}
    KeptFile(KeptFile&& other) noexcept = default;
    KeptFile& operator=(KeptFile&& other) noexcept = default;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // The whole text, valid until the next read. Reading leaves what the object stands for
    // unchanged, hence const.
    std::optional<std::string_view> read() const;

private:
    bool open() const;
    std::optional<std::string_view> readOpen() const;

    std::filesystem::path path_;
    mutable FileDescriptor fd_;
    mutable std::vector<char> buffer_;
};

} // namespace orvane::sys
