/*
 * Names, opens and checks the per-user cache folder, then reads and replaces files inside it.
 * CacheFolder::open creates the folder if needed, checks it once and keeps its descriptor in the
 * object it returns. read, write and removeLeftovers work from that descriptor and a file name,
 * not from the path, so putting something else at the path later does not redirect them. Failures
 * come back as an empty optional or false, which lets a caller carry on without a cache.
 */
#include "tools/nettop/CacheFolder.h"

#include "core/linux/FileOwner.h"
#include "core/store/AtomicFile.h"
#include "core/store/RuntimeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orvane::nettop {

namespace {

bool isPrivate(const struct stat& info) { return sys::privateTo(info, ::geteuid()); }

} // namespace

std::optional<std::filesystem::path> cacheFolderPath(const char* xdgRuntimeDir, const StoreWriter& writer)
{
    const auto runtime = runtimeFolderFor(xdgRuntimeDir, writer);
    if (!runtime)
        return std::nullopt;
    return *runtime / "Orvane";
}

std::optional<CacheFolder> CacheFolder::open(const std::filesystem::path& path)
{
    ::mkdir(path.c_str(), 0700); // an existing folder is checked below like a new one
    sys::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    struct stat info {};
    // The checks go through the descriptor, so they judge the very folder the object will hold,
    // whatever the path leads to by now.
    if (::fstat(fd.get(), &info) != 0 || !S_ISDIR(info.st_mode) || !isPrivate(info))
        return std::nullopt;
    return CacheFolder(std::move(fd));
}

std::optional<std::string> CacheFolder::read(std::string_view name) const
{
    // Non-blocking, so that a pipe put in the file's place cannot hold the helper.
    const sys::FileDescriptor fd(::openat(fd_.get(), std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    std::optional<std::string> text;
    struct stat info {};
    // An empty file passes and gives an empty text, not none. The size is checked before the
    // buffer is allocated: at most 4 << 20, or 4194304 bytes.
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && isPrivate(info) && static_cast<size_t>(info.st_size) <= largestFile) {
        text.emplace(static_cast<size_t>(info.st_size), '\0');
        size_t done = 0;
        // One read may return fewer bytes than asked, so this goes on until the size fstat gave is
        // filled; bytes appended since are left out.
        while (done < text->size()) {
            const ssize_t n = ::read(fd.get(), text->data() + done, text->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        text->resize(done); // a file cut short by a writer fails the format check instead
    }
    return text;
}

bool CacheFolder::write(std::string_view name, std::string_view text) const
{
    return replaceFileIn(fd_.get(), name, std::span(&text, 1), Durability::cache);
}

void CacheFolder::removeLeftovers(std::string_view name) const { removeLeftoverTemporaries(fd_.get(), name); }

std::optional<std::string> openCacheFile(const CacheFolder* folder, std::string_view name)
{
    if (folder == nullptr)
        return std::nullopt;
    folder->removeLeftovers(name);
    return folder->read(name);
}

} // namespace orvane::nettop
