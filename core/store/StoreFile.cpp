#include "core/store/StoreFile.h"

#include "core/linux/FileDescriptor.h"
#include "core/linux/FileOwner.h"
#include "core/store/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// The file's text in one allocation, read to its end: the size it had when it was opened is
// checked again as it is read, for it may grow meanwhile.
std::optional<std::string> readOpen(int fd, size_t maxSize)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > maxSize)
        return std::nullopt;
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size) + 1);
    char chunk[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || text.size() + static_cast<size_t>(got) > maxSize)
            return std::nullopt;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

// Enough numbered names for every damaged copy a user could plausibly collect.
constexpr int maxNumberedCopies = 100;

bool keepNumberedCopy(const std::filesystem::path& file)
{
    const auto present = [](const std::filesystem::path& path) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(path, error));
    };
    if (!present(file))
        return true;
    for (int n = 1; n <= maxNumberedCopies; ++n) {
        auto aside = file;
        aside += n == 1 ? std::string(".bad") : ".bad-" + std::to_string(n);
        if (!present(aside))
            return std::rename(file.c_str(), aside.c_str()) == 0;
    }
    return false;
}

std::optional<struct stat> lookAt(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

} // namespace

std::optional<std::string> readStoreFile(const std::filesystem::path& file, size_t maxSize, LinkAtName link)
{
    // Not blocking, so that a pipe in the file's place is opened at once and then refused.
    const int noFollow = link == LinkAtName::replaced ? O_NOFOLLOW : 0;
    const sys::FileDescriptor fd(::open(file.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    return readOpen(fd.get(), maxSize);
}

StoreWriter StoreWriter::running() { return {.uid = ::geteuid(), .look = lookAt}; }

bool mayWriteIn(const std::filesystem::path& folder, const StoreWriter& writer)
{
    if (writer.uid != 0)
        return true;
    std::error_code error;
    std::filesystem::path way;
    // Each step as the system resolves it: a link on the way is judged by its own owner, and
    // what lies beyond it by the owners found through it.
    for (const auto& step : std::filesystem::absolute(folder, error)) {
        if (step.empty())
            continue;
        way /= step;
        const auto info = writer.look(way);
        if (!info)
            return true; // what is missing from here on would be made by root
        if (!sys::ownedBy(*info, writer.uid))
            return false;
    }
    return !error;
}

StoreFolder prepareStoreFolder(const std::filesystem::path& folder, const StoreWriter& writer)
{
    if (!mayWriteIn(folder, writer))
        return StoreFolder::anotherUsers;
    // A link that leads nowhere stops the making of folders: each is made with mkdir at its own
    // name, which fails on a link, and the library does not follow the link to make its target.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error) ? StoreFolder::ready : StoreFolder::unusable;
}

StoreFile::StoreFile(std::filesystem::path file, StoreRules rules, StoreWriter writer)
    : file_(std::move(file)), rules_(rules), writer_(std::move(writer))
{
}

std::optional<std::filesystem::path> StoreFile::refusedFolder() const
{
    const auto folder = folderOf(file_);
    if (!mayWriteIn(folder, writer_))
        return folder;
    if (rules_.link == LinkAtName::followed) {
        const auto linkedFolder = folderOf(resolveLinks(file_));
        if (!mayWriteIn(linkedFolder, writer_))
            return linkedFolder;
    }
    return std::nullopt;
}

bool StoreFile::followsLinks() const
{
    return rules_.link == LinkAtName::followed && (writer_.uid != 0 || !refusedFolder());
}

std::filesystem::path StoreFile::target() const
{
    if (!followsLinks())
        return file_;
    // A link to a device, a pipe or a folder leads to no file of a store's: the link itself is
    // what is kept aside and replaced, never what it leads to.
    const auto linked = resolveLinks(file_);
    struct stat info {};
    if (::lstat(linked.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return file_;
    return linked;
}

std::filesystem::path StoreFile::folder() const { return folderOf(target()); }

std::filesystem::path StoreFile::aside() const
{
    auto aside = target();
    aside += ".bad";
    return aside;
}

StoreFile::Reading StoreFile::read() const
{
    const bool follow = followsLinks();
    struct stat info {};
    const int looked = follow ? ::stat(file_.c_str(), &info) : ::lstat(file_.c_str(), &info);
    if (looked != 0 && errno == ENOENT)
        return {.found = Found::nothing, .text = {}};
    auto text = readStoreFile(file_, rules_.maxSize, follow ? LinkAtName::followed : LinkAtName::replaced);
    if (!text)
        return {.found = Found::unreadable, .text = {}};
    return {.found = Found::text, .text = std::move(*text)};
}

bool StoreFile::writable() const
{
    const auto refused = refusedFolder();
    if (!refused)
        return true;
    diag::warnOnce(rules_.area, "another user's " + refused->string(),
                   refused->string() + " is in a folder of another user, and running as root this program writes in"
                                       " no other user's folder: " + std::string(rules_.unsaved));
    return false;
}

StoreFolder StoreFile::prepareFolder() const
{
    if (!writable())
        return StoreFolder::anotherUsers;
    return prepareStoreFolder(folder(), writer_);
}

Saved StoreFile::write(std::span<const std::string_view> pieces) const
{
    switch (prepareFolder()) {
    case StoreFolder::anotherUsers:
        return Saved::refused;
    case StoreFolder::unusable:
        return Saved::failed;
    case StoreFolder::ready:
        break;
    }
    return writeFileAtomically(target(), pieces) ? Saved::written : Saved::failed;
}

Saved StoreFile::write(std::string_view text) const { return write(std::span(&text, 1)); }

bool StoreFile::keepAside() const
{
    if (!writable())
        return false;
    if (rules_.asides == AsideCopies::numbered)
        return keepNumberedCopy(target());
    return keepFileAside(target(), aside());
}

bool StoreFile::remove() const
{
    if (!writable())
        return false;
    return ::unlink(target().c_str()) == 0 || errno == ENOENT;
}

void StoreFile::removeLeftovers() const
{
    if (refusedFolder())
        return;
    removeLeftoverTemporaries(target(), rules_.asides == AsideCopies::latest ? aside() : std::filesystem::path());
}

} // namespace orvane
