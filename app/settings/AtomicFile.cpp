/*
 * Replaces a file by way of a temporary one. The path is first resolved through its links, so the
 * rename lands on the real file and not on a link. The content is flushed before the rename, and
 * the folder after it.
 */
#include "app/settings/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int maxLinkDepth = 40;

bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        // One call may take part of the content: of 10 bytes it may accept 4, and the loop goes on
        // with the other 6.
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename is a change to the folder, so the folder is flushed too. A failure here is ignored,
// as the new content is already in place.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::filesystem::path resolveLinks(const std::filesystem::path& path)
{
    std::filesystem::path current = path;
    for (int depth = 0; depth < maxLinkDepth; ++depth) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)))
            return current;
        const auto target = std::filesystem::read_symlink(current, error);
        if (error)
            return current;
        // A relative target counts from the link's own folder: /a/b/link naming ../c gives /a/c.
        current = (target.is_absolute() ? target : current.parent_path() / target).lexically_normal();
    }
    return current;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view content)
{
    const auto target = resolveLinks(path);
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Made in the target's own folder, because rename cannot cross file systems.
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat existing {};
    bool ok = true;
    if (::stat(target.c_str(), &existing) == 0)
        ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, content) && ::fsync(fd) == 0;
    // close stands first so that it also runs after a failed step, and its own error still counts.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace orvane
