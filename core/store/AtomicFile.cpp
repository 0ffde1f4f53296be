#include "core/store/AtomicFile.h"

#include "core/linux/FileDescriptor.h"
#include "core/linux/WriteAll.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

namespace fs = std::filesystem;

// The same length and letters as mkstemp's, so a name is told from others the same way.
constexpr size_t randomLength = 6;
constexpr std::string_view nameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string temporaryPrefix(std::string_view name) { return "." + std::string(name) + "."; }

bool isTemporaryName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + randomLength || !name.starts_with(prefix))
        return false;
    return std::all_of(name.end() - randomLength, name.end(), [](char c) { return nameLetters.find(c) != std::string_view::npos; });
}

// Random enough that two writers rarely pick the same name; the exclusive create settles a
// clash, so the clock stands in when the kernel's generator cannot answer.
std::string randomLetters()
{
    std::array<unsigned char, randomLength> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) != static_cast<ssize_t>(bytes.size())) {
        auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        for (auto& byte : bytes) {
            byte = static_cast<unsigned char>(ticks);
            ticks = ticks * 6364136223846793005u + 1442695040888963407u;
        }
    }
    std::string letters;
    for (const unsigned char byte : bytes)
        letters += nameLetters[byte % nameLetters.size()];
    return letters;
}

// A new file, ".<name>.XXXXXX" beside `name`: made by this call (never an existing file, nor
// through a link) and open to this user only. None when none can be made.
sys::FileDescriptor createTemporary(int folder, std::string_view name, std::string& temporary)
{
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        temporary = temporaryPrefix(name) + randomLetters();
        sys::FileDescriptor fd(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd || errno != EEXIST)
            return fd;
    }
    return {};
}

// Makes a rename in the folder survive a power loss; a failure here leaves a correct file.
void syncFolder(int folder) { ::fsync(folder); }

void removePlainFileIn(int folder, const std::string& name)
{
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
        ::unlinkat(folder, name.c_str(), 0);
}

// A copy of a plain file, read without following a link at its name, as a new file that no
// link at the copy's name can turn into a write elsewhere.
bool copyIn(int folder, const std::string& name, const std::string& copy)
{
    const sys::FileDescriptor from(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!from || ::fstat(from.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    sys::FileDescriptor to(::openat(folder, copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!to)
        return false;
    char chunk[65536];
    ssize_t got = 0;
    while ((got = ::read(from.get(), chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || !sys::writeAll(to.get(), std::string_view(chunk, static_cast<size_t>(got)))) {
            ::unlinkat(folder, copy.c_str(), 0);
            return false;
        }
    }
    if (!to.close()) {
        ::unlinkat(folder, copy.c_str(), 0);
        return false;
    }
    return true;
}

// A second name for the file costs nothing and needs no read of a file that may be unreadable;
// linkat gives a link at the name a second name of its own, never its target's. Where no
// second name can be made (a filesystem without hard links, a full link count) a copy is made.
bool secondNameIn(int folder, const std::string& name, const std::string& second)
{
    if (::linkat(folder, name.c_str(), folder, second.c_str(), 0) == 0)
        return true;
    return errno != EEXIST && copyIn(folder, name, second);
}

} // namespace

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

bool writeFileAtomically(const fs::path& target, std::string_view content)
{
    return writeFileAtomically(target, std::span(&content, 1));
}

bool writeFileAtomically(const fs::path& target, std::span<const std::string_view> pieces)
{
    const sys::FileDescriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return false;
    return replaceFileIn(folder.get(), target.filename().string(), pieces, Durability::synced);
}

bool replaceFileIn(int folder, std::string_view name, std::span<const std::string_view> pieces, Durability durability)
{
    std::string temporary;
    sys::FileDescriptor fd = createTemporary(folder, name, temporary);
    if (!fd)
        return false;
    const auto writePiece = [&fd](std::string_view piece) { return sys::writeAll(fd.get(), piece); };
    const bool written = std::all_of(pieces.begin(), pieces.end(), writePiece)
                         && (durability == Durability::cache || ::fsync(fd.get()) == 0);
    const bool closed = fd.close();
    if (!written || !closed || ::renameat(folder, temporary.c_str(), folder, std::string(name).c_str()) != 0) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    if (durability == Durability::synced)
        syncFolder(folder);
    return true;
}

bool keepFileAside(const fs::path& target, const fs::path& aside)
{
    const sys::FileDescriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return errno == ENOENT;
    return keepFileAside(folder.get(), target.filename().string(), aside.filename().string());
}

bool keepFileAside(int folder, std::string_view name, std::string_view aside)
{
    const std::string file(name);
    struct stat info {};
    if (::fstatat(folder, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    const std::string temporary = std::string(aside) + ".tmp";
    bool made = false;
    // Anyone who may write in the folder could put a name at the temporary one again as soon
    // as it is removed: a few tries, then the file is not kept.
    for (int attempt = 0; attempt < 3 && !made; ++attempt) {
        ::unlinkat(folder, temporary.c_str(), 0);
        made = secondNameIn(folder, file, temporary);
    }
    if (!made || ::renameat(folder, temporary.c_str(), folder, std::string(aside).c_str()) != 0) {
        removePlainFileIn(folder, temporary);
        return false;
    }
    syncFolder(folder);
    return true;
}

void removeLeftoverTemporaries(const fs::path& target, const fs::path& aside)
{
    const sys::FileDescriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        removeLeftoverTemporaries(folder.get(), target.filename().string(), aside.empty() ? "" : aside.filename().string());
}

void removeLeftoverTemporaries(int folder, std::string_view name, std::string_view aside)
{
    if (!aside.empty())
        removePlainFileIn(folder, std::string(aside) + ".tmp");
    // The listing reads through a descriptor of its own, which it takes over and closes.
    sys::FileDescriptor listed(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    DIR* listing = listed ? ::fdopendir(listed.get()) : nullptr;
    if (!listing)
        return;
    listed.release();
    ::rewinddir(listing);
    const std::string prefix = temporaryPrefix(name);
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        if (isTemporaryName(entry->d_name, prefix) && ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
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
