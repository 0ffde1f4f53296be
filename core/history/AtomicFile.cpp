#include "core/history/AtomicFile.h"

#include "core/linux/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

namespace fs = std::filesystem;

// Makes a rename in the folder survive a power loss; a failure here leaves a correct file.
void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// mkostemp replaces exactly six X's with letters and digits.
constexpr size_t randomLength = 6;

std::string temporaryPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

std::string temporaryTemplate(const fs::path& target)
{
    return (folderOf(target) / (temporaryPrefix(target) + std::string(randomLength, 'X'))).string();
}

bool isTemporaryName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + randomLength || !name.starts_with(prefix))
        return false;
    return std::all_of(name.end() - randomLength, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

void removeIfPlainFile(const fs::path& path)
{
    std::error_code error;
    if (fs::is_regular_file(fs::symlink_status(path, error)))
        fs::remove(path, error);
}

} // namespace

bool writeFileAtomically(const fs::path& target, std::string_view content)
{
    return writeFileAtomically(target, std::span(&content, 1));
}

bool writeFileAtomically(const fs::path& target, std::span<const std::string_view> pieces)
{
    std::string temporary = temporaryTemplate(target);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto writePiece = [fd](std::string_view piece) { return sys::writeAll(fd, piece); };
    const bool written = std::all_of(pieces.begin(), pieces.end(), writePiece) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

bool keepFileAside(const fs::path& target, const fs::path& aside)
{
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0)
        return errno == ENOENT;
    // A second name for the same file costs nothing and needs no read of a file that may be
    // unreadable; a filesystem without hard links gets a copy instead.
    const std::string temporary = aside.string() + ".tmp";
    ::unlink(temporary.c_str());
    if (::link(target.c_str(), temporary.c_str()) != 0) {
        std::error_code error;
        if (!fs::copy_file(target, temporary, fs::copy_options::overwrite_existing, error)) {
            ::unlink(temporary.c_str());
            return false;
        }
    }
    if (::rename(temporary.c_str(), aside.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folderOf(aside));
    return true;
}

void removeLeftoverTemporaries(const fs::path& target, const fs::path& aside)
{
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator entry(folderOf(target), error), end; !error && entry != end; entry.increment(error))
        if (isTemporaryName(entry->path().filename().string(), prefix))
            removeIfPlainFile(entry->path());
    if (!aside.empty())
        removeIfPlainFile(aside.string() + ".tmp");
}

fs::path resolveLinks(const fs::path& file)
{
    // Followed by hand: the file a link names may not exist yet, which the library's
    // canonical forms do not resolve. The bound stops a loop of links.
    fs::path current = file;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error)
            return current;
        current = (target.is_absolute() ? target : folderOf(current) / target).lexically_normal();
    }
    return file;
}

} // namespace orvane
