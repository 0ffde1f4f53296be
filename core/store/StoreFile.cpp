#include "core/store/StoreFile.h"

#include "core/linux/FileDescriptor.h"
#include "core/linux/FileOwner.h"
#include "core/store/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// Opens a path that holds no link, failing where one has appeared since it was walked, so that
// no one can swap a link into the way between the judging and the opening.
sys::FileDescriptor openWithoutLinks(const std::filesystem::path& path, int flags)
{
    open_how how{.flags = static_cast<uint64_t>(flags | O_NOFOLLOW), .mode = 0, .resolve = RESOLVE_NO_SYMLINKS};
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
        return sys::FileDescriptor(static_cast<int>(fd));
    // A kernel before 5.6 (or a filter that hides the call): the name itself is not followed,
    // and a reader compares what it opened with what the walk found.
    return sys::FileDescriptor(::open(path.c_str(), flags | O_NOFOLLOW));
}

bool sameFile(int fd, const struct stat& walked)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == walked.st_dev && info.st_ino == walked.st_ino;
}

StoreFile::Reading unreadable() { return {.found = StoreFile::Found::unreadable, .text = {}}; }

// The file a root's walk reached, read only when it is still the one the walk judged.
StoreFile::Reading readWalked(const WalkedPath& walked, size_t maxSize)
{
    if (!walked.found) {
        struct stat info {};
        const bool missing = !walked.loops && ::lstat(walked.end.c_str(), &info) != 0 && errno == ENOENT;
        return missing ? StoreFile::Reading{.found = StoreFile::Found::nothing, .text = {}} : unreadable();
    }
    if (S_ISLNK(walked.found->st_mode))
        return unreadable();
    const auto fd = openWithoutLinks(walked.end, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    auto text = fd && sameFile(fd.get(), *walked.found) ? readOpen(fd.get(), maxSize) : std::nullopt;
    if (!text)
        return unreadable();
    return {.found = StoreFile::Found::text, .text = std::move(*text)};
}

// Replaces the file in its folder, reached without a link.
bool writeWithoutLinks(const std::filesystem::path& target, std::span<const std::string_view> pieces)
{
    const auto folder = openWithoutLinks(folderOf(target), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder && replaceFileIn(folder.get(), target.filename().string(), pieces, Durability::synced);
}

// Folders a store makes are open to no one else's writes, whatever the umask, so that root's
// own are never refused as ones others may change.
bool makeFolders(const std::filesystem::path& folder)
{
    std::filesystem::path made;
    for (const auto& step : folder) {
        made /= step;
        if (::mkdir(made.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

} // namespace

std::optional<struct stat> lookAt(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

std::optional<std::filesystem::path> linkTargetAt(const std::filesystem::path& path)
{
    std::error_code error;
    auto target = std::filesystem::read_symlink(path, error);
    if (error)
        return std::nullopt;
    return target;
}

std::optional<std::string> readStoreFile(const std::filesystem::path& file, size_t maxSize, LinkAtName link)
{
    // Not blocking, so that a pipe in the file's place is opened at once and then refused.
    const int noFollow = link == LinkAtName::replaced ? O_NOFOLLOW : 0;
    const sys::FileDescriptor fd(::open(file.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    return readOpen(fd.get(), maxSize);
}

StoreWriter StoreWriter::running() { return {.uid = ::geteuid(), .look = lookAt, .readLink = linkTargetAt}; }

bool mayWriteIn(const std::filesystem::path& folder, const StoreWriter& writer)
{
    if (writer.uid != 0)
        return true;
    // A loop of root's own links makes the folder unusable, not another user's.
    return walkPath(folder, writer, LinkAtName::followed).way == Way::own;
}

StoreFolder prepareStoreFolder(const std::filesystem::path& folder, const StoreWriter& writer)
{
    if (!mayWriteIn(folder, writer))
        return StoreFolder::anotherUsers;
    // A link that leads nowhere stops the making of folders: each is made with mkdir at its own
    // name, which fails on a link, and no link is followed to make its target.
    return makeFolders(folder) ? StoreFolder::ready : StoreFolder::unusable;
}

StoreFile::StoreFile(std::filesystem::path file, StoreRules rules, StoreWriter writer)
    : file_(std::move(file)), rules_(rules), writer_(std::move(writer))
{
}

StoreFile::Route StoreFile::route() const
{
    if (writer_.uid == 0) {
        auto walked = walkPath(file_, writer_, rules_.link);
        const bool own = walked.way == Way::own;
        // A link to a device, a pipe or a folder, or round in a loop, leads to no file of a
        // store's: the link itself is what is kept aside and replaced, never what it leads to.
        const bool noFile = walked.loops || (walked.found && !S_ISREG(walked.found->st_mode));
        const auto target = !own ? file_ : noFile ? walked.name : walked.end;
        return {.way = walked.way, .target = target, .walked = std::move(walked)};
    }
    const WalkedPath unjudged{.way = Way::own, .name = file_, .end = file_, .found = std::nullopt, .loops = false};
    if (rules_.link == LinkAtName::replaced)
        return {.way = Way::own, .target = file_, .walked = unjudged};
    const auto linked = resolveLinks(file_);
    struct stat info {};
    const bool noFile = ::lstat(linked.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    return {.way = Way::own, .target = noFile ? file_ : linked, .walked = unjudged};
}

bool StoreFile::permitted(const Route& route) const
{
    const std::string unsaved(rules_.unsaved);
    switch (route.way) {
    case Way::own:
        return true;
    case Way::throughOthers:
        if (walkPath(folderOf(file_), writer_, LinkAtName::followed).way != Way::pastOthers) {
            diag::warnOnce(rules_.area, "another user's link " + file_.string(),
                           file_.string() + " is reached through a link that another user owns or could change, and"
                                            " running as root this program follows no such link, nor reads or writes"
                                            " through it: " + unsaved);
            return false;
        }
        [[fallthrough]]; // a link in another user's folder: the folder is what refuses
    case Way::pastOthers: {
        const auto folder = folderOf(file_).string();
        diag::warnOnce(rules_.area, "another user's " + folder,
                       folder + " is in a folder of another user or one others may write in, and running as root this"
                                " program writes in no such folder: " + unsaved);
        return false;
    }
    }
    return false;
}

std::filesystem::path StoreFile::target() const { return route().target; }

std::filesystem::path StoreFile::folder() const { return folderOf(target()); }

std::filesystem::path StoreFile::asideOf(const std::filesystem::path& target) const
{
    auto aside = target;
    aside += ".bad";
    return aside;
}

StoreFile::Reading StoreFile::read() const
{
    if (writer_.uid == 0) {
        const auto way = route();
        if (way.way == Way::throughOthers) {
            permitted(way);
            return unreadable();
        }
        return readWalked(way.walked, rules_.maxSize);
    }
    const bool follow = rules_.link == LinkAtName::followed;
    struct stat info {};
    const int looked = follow ? ::stat(file_.c_str(), &info) : ::lstat(file_.c_str(), &info);
    if (looked != 0 && errno == ENOENT)
        return {.found = Found::nothing, .text = {}};
    auto text = readStoreFile(file_, rules_.maxSize, rules_.link);
    if (!text)
        return unreadable();
    return {.found = Found::text, .text = std::move(*text)};
}

bool StoreFile::writable() const { return permitted(route()); }

StoreFolder StoreFile::prepareFolder() const { return prepareFolder(route()); }

StoreFolder StoreFile::prepareFolder(const Route& way) const
{
    if (!permitted(way))
        return StoreFolder::anotherUsers;
    // Root's target has its links resolved, so one that leads nowhere is caught on the walk.
    if (way.walked.leadsNowhere)
        return StoreFolder::unusable;
    return prepareStoreFolder(folderOf(way.target), writer_);
}

Saved StoreFile::write(std::span<const std::string_view> pieces) const
{
    const auto way = route();
    switch (prepareFolder(way)) {
    case StoreFolder::anotherUsers:
        return Saved::refused;
    case StoreFolder::unusable:
        return Saved::failed;
    case StoreFolder::ready:
        break;
    }
    // Root's target was walked free of links, and no other user can put one in its way since.
    const bool written = writer_.uid == 0 ? writeWithoutLinks(way.target, pieces) : writeFileAtomically(way.target, pieces);
    return written ? Saved::written : Saved::failed;
}

Saved StoreFile::write(std::string_view text) const { return write(std::span(&text, 1)); }

bool StoreFile::keepAside() const
{
    const auto way = route();
    if (!permitted(way))
        return false;
    if (rules_.asides == AsideCopies::numbered)
        return keepNumberedCopy(way.target);
    return keepFileAside(way.target, asideOf(way.target));
}

bool StoreFile::remove() const
{
    const auto way = route();
    if (!permitted(way))
        return false;
    return ::unlink(way.target.c_str()) == 0 || errno == ENOENT;
}

void StoreFile::removeLeftovers() const
{
    const auto way = route();
    if (way.way != Way::own)
        return;
    removeLeftoverTemporaries(way.target, rules_.asides == AsideCopies::latest ? asideOf(way.target) : std::filesystem::path());
}

} // namespace orvane
