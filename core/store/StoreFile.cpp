#include "core/store/StoreFile.h"

#include "core/linux/FileDescriptor.h"
#include "core/linux/FileOwner.h"
#include "core/store/AtomicFile.h"

#include <cerrno>
#include <cstdint>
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

bool presentIn(int folder, const std::string& name)
{
    struct stat info {};
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// Moved aside by a rename in its folder, so a link at the name is moved, never followed.
bool keepNumberedCopy(int folder, const std::string& name)
{
    if (!presentIn(folder, name))
        return true;
    for (int n = 1; n <= maxNumberedCopies; ++n) {
        const std::string aside = name + (n == 1 ? std::string(".bad") : ".bad-" + std::to_string(n));
        if (!presentIn(folder, aside))
            return ::renameat(folder, name.c_str(), folder, aside.c_str()) == 0;
    }
    return false;
}

bool sameFile(int fd, const struct stat& walked)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == walked.st_dev && info.st_ino == walked.st_ino;
}

StoreFile::Reading unreadable() { return {.found = StoreFile::Found::unreadable, .text = {}}; }

// Nothing is at the end of root's walk, and nothing could be hidden there: no loop of links, and
// no folder on the way that could not be looked into.
bool surelyMissing(const WalkedPath& walked) { return !walked.found && !walked.loops && !walked.blocked && walked.folder; }

// Root reads a file of its own only in a folder of its own, and one with a second name only
// where no one else may make names: another user who may make names in a folder can give one
// to any file of root's. In another user's folder it reads only what that user owns, and in a
// folder open to all, what each user put there.
bool mayRead(const WalkedPath& walked, uid_t uid)
{
    const struct stat& folder = walked.folderFound;
    const struct stat& file = *walked.found;
    if (sys::ownedBy(folder, uid))
        return !sys::ownedBy(file, uid) || !openToOthers(folder) || file.st_nlink <= 1;
    return !sys::ownedBy(file, uid) && (sys::ownedBy(file, folder.st_uid) || openToOthers(folder));
}

// The file a root's walk reached, opened in the folder the walk holds and read only when it is
// still the one the walk judged.
StoreFile::Reading readWalked(const WalkedPath& walked, size_t maxSize, uid_t uid)
{
    if (!walked.found)
        return surelyMissing(walked) ? StoreFile::Reading{.found = StoreFile::Found::nothing, .text = {}} : unreadable();
    if (S_ISLNK(walked.found->st_mode) || walked.beyond.size() != 1 || !mayRead(walked, uid))
        return unreadable();
    const sys::FileDescriptor fd(::openat(walked.folder.get(), walked.beyond.front().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    auto text = fd && sameFile(fd.get(), *walked.found) ? readOpen(fd.get(), maxSize) : std::nullopt;
    if (!text)
        return unreadable();
    return {.found = StoreFile::Found::text, .text = std::move(*text)};
}

// The folder of the walk's end opened for writing in it, after the folders missing on the way
// are made, each in the one before and entered without following a link; `names` of the
// walk's names beyond its last folder are folders. None where a folder cannot be made or
// entered, or is no folder.
sys::FileDescriptor openMadeFolders(const WalkedPath& walked, size_t names)
{
    if (!walked.folder || walked.leadsNowhere)
        return {};
    sys::FileDescriptor at(::openat(walked.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (size_t n = 0; at && n < names && n < walked.beyond.size(); ++n) {
        const char* name = walked.beyond[n].c_str();
        // Folders a store makes are open to no one else's writes, whatever the umask, so that
        // root's own are never refused as ones others may change.
        if (::mkdirat(at.get(), name, 0755) != 0 && errno != EEXIST)
            return {};
        at = sys::FileDescriptor(::openat(at.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return at;
}

// The folder holding the walk's end, when the end's folder was reached.
sys::FileDescriptor openEndsFolder(const WalkedPath& walked)
{
    if (walked.beyond.size() != 1)
        return {};
    return openMadeFolders(walked, 0);
}

sys::FileDescriptor openFolder(const std::filesystem::path& folder)
{
    return sys::FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The route of a writer whose way is not judged.
WalkedPath unjudged(const std::filesystem::path& file)
{
    return {.way = Way::own, .end = file, .found = std::nullopt};
}

// Folders a store makes by name, for a writer whose folders are not judged.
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

std::optional<struct stat> lookInto(int fd, const std::filesystem::path&)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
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

StoreWriter StoreWriter::running() { return {.uid = ::geteuid(), .look = lookAt, .readLink = linkTargetAt, .lookOpen = lookInto}; }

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
    if (writer.uid != 0)
        return makeFolders(folder) ? StoreFolder::ready : StoreFolder::unusable;
    // Judged again as it is made, one folder at a time, so that what is made is what was judged.
    const auto walked = openPath(folder, writer, LinkAtName::followed);
    if (walked.way != Way::own)
        return StoreFolder::anotherUsers;
    return openMadeFolders(walked, walked.beyond.size()) ? StoreFolder::ready : StoreFolder::unusable;
}

StoreFile::StoreFile(std::filesystem::path file, StoreRules rules, StoreWriter writer)
    : file_(std::move(file)), rules_(rules), writer_(std::move(writer))
{
}

StoreFile::Route StoreFile::route() const
{
    if (writer_.uid == 0) {
        auto walked = openPath(file_, writer_, rules_.link);
        // A link to a device, a pipe or a folder, or round in a loop, leads to no file of a
        // store's: the link itself is what is kept aside and replaced, never what it leads to.
        const bool noFile = walked.loops || (walked.found && !S_ISREG(walked.found->st_mode));
        if (walked.way == Way::own && noFile && rules_.link == LinkAtName::followed)
            walked = openPath(file_, writer_, LinkAtName::replaced);
        const auto target = walked.way == Way::own ? walked.end : file_;
        return {.way = walked.way, .target = target, .walked = std::move(walked)};
    }
    if (rules_.link == LinkAtName::replaced)
        return {.way = Way::own, .target = file_, .walked = unjudged(file_)};
    const auto linked = resolveLinks(file_);
    struct stat info {};
    const bool noFile = ::lstat(linked.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    return {.way = Way::own, .target = noFile ? file_ : linked, .walked = unjudged(file_)};
}

bool StoreFile::permitted(const Route& route) const
{
    const std::string unsaved(rules_.unsaved);
    switch (route.way) {
    case Way::own:
        return true;
    case Way::throughOthers:
        if (openPath(folderOf(file_), writer_, LinkAtName::followed).way != Way::pastOthers) {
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
        return readWalked(way.walked, rules_.maxSize, writer_.uid);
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
    if (writer_.uid != 0)
        return prepareStoreFolder(folderOf(way.target), writer_);
    const auto& walked = way.walked;
    return openMadeFolders(walked, walked.beyond.size() - 1) ? StoreFolder::ready : StoreFolder::unusable;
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
    if (writer_.uid != 0)
        return writeFileAtomically(way.target, pieces) ? Saved::written : Saved::failed;
    // Root writes only in the folder its walk holds, so no link put in the way since counts.
    const auto& walked = way.walked;
    const auto folder = openMadeFolders(walked, walked.beyond.size() - 1);
    const bool written = folder && replaceFileIn(folder.get(), walked.beyond.back(), pieces, Durability::synced);
    return written ? Saved::written : Saved::failed;
}

Saved StoreFile::write(std::string_view text) const { return write(std::span(&text, 1)); }

bool StoreFile::keepAside() const
{
    const auto way = route();
    if (!permitted(way))
        return false;
    const auto folder = writer_.uid == 0 ? openEndsFolder(way.walked) : openFolder(folderOf(way.target));
    if (!folder) // nothing to keep where the file's folder is missing
        return writer_.uid == 0 ? surelyMissing(way.walked) : errno == ENOENT;
    const auto name = way.target.filename().string();
    if (rules_.asides == AsideCopies::numbered)
        return keepNumberedCopy(folder.get(), name);
    return keepFileAside(folder.get(), name, asideOf(way.target).filename().string());
}

bool StoreFile::remove() const
{
    const auto way = route();
    if (!permitted(way))
        return false;
    if (writer_.uid != 0)
        return ::unlink(way.target.c_str()) == 0 || errno == ENOENT;
    const auto folder = openEndsFolder(way.walked);
    if (!folder)
        return surelyMissing(way.walked);
    return ::unlinkat(folder.get(), way.walked.beyond.front().c_str(), 0) == 0 || errno == ENOENT;
}

void StoreFile::removeLeftovers() const
{
    const auto way = route();
    if (way.way != Way::own)
        return;
    const auto folder = writer_.uid == 0 ? openEndsFolder(way.walked) : openFolder(folderOf(way.target));
    if (!folder)
        return;
    const auto aside = rules_.asides == AsideCopies::latest ? asideOf(way.target).filename().string() : std::string();
    removeLeftoverTemporaries(folder.get(), way.target.filename().string(), aside);
}

} // namespace orvane
