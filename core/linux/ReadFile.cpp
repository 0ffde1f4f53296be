/*
 * Reads small files whole, in chunks until end of file, and cuts the text at its first newline for
 * callers that want one line.
 */
#include "core/linux/ReadFile.h"

#include "core/linux/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvane::sys {

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file)
        return std::nullopt;

    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<size_t>(got));
            continue;
        }
        if (got == 0)
            return text;
        // Any error but an interrupted read drops what was gathered so far, so a caller never gets
        // half a file.
        if (errno != EINTR)
            return std::nullopt;
    }
}

std::optional<std::string> readLine(const std::filesystem::path& path)
{
    auto text = readFile(path);
    if (!text)
        return std::nullopt;
    const auto end = text->find('\n');
    // Text without a newline is returned whole, and an empty file gives an empty string, not
    // nothing.
    if (end != std::string::npos)
        text->resize(end);
    return text;
}

} // namespace orvane::sys
