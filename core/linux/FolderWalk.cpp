#include "core/linux/FolderWalk.h"

#include "core/linux/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>
#include <unordered_set>
#include <utility>

namespace orvane::sys {

namespace {

// Large enough that a folder of a few thousand entries is listed in one system call.
constexpr size_t listingBufferBytes = 256 * 1024;

// A network or FUSE filesystem answers from its cache instead of asking a server that
// may be gone; nothing on this disk is affected.
constexpr int statFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC;
constexpr unsigned statFields = STATX_TYPE | STATX_NLINK | STATX_INO | STATX_BLOCKS;

constexpr int folderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The kernel's record in a getdents64 listing.
struct DirectoryRecord {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[];
};

// Owns one folder descriptor; a walk keeps a stack of them, released and taken again as it goes.
using OpenFolder = FileDescriptor;

struct FileId {
    uint64_t device;
    uint64_t inode;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    size_t operator()(const FileId& id) const { return std::hash<uint64_t>()(id.inode * 31 + id.device); }
};

bool isDotOrDotDot(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

uint64_t deviceOf(const struct statx& status) { return makedev(status.stx_dev_major, status.stx_dev_minor); }

// A mount's root marks where another filesystem begins; a btrfs subvolume, which has a device
// number of its own but is part of the same disk, is no mount root and counts.
bool onAnotherMount(const struct statx& status, uint64_t device)
{
    if (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return deviceOf(status) != device; // kernels before 5.8 do not tell
}

std::optional<FileId> idOf(const OpenFolder& folder)
{
    struct stat status;
    if (::fstat(folder.get(), &status) != 0)
        return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}

// Folders this many levels above the one being read give their descriptors back and are opened
// again on the way up, so a tree of any depth is walked whole under any descriptor limit.
constexpr size_t heldLevels = 64;

// One folder on the way down from the measured one.
struct Level {
    std::string name;           // in the folder above
    OpenFolder folder;          // empty while given back
    size_t pathEnd = 0;         // the length of its path in the walk's path
    std::optional<FileId> id{}; // taken when given back, to know the folder again
    std::vector<std::string> subfolders{};
    size_t next = 0;            // the subfolder to enter next
};

// The listed mount points below the measured folder, and the folders they are in.
struct MountsBelow {
    std::unordered_set<std::string> points;
    std::unordered_set<std::string> folders;
    size_t longestFolder = 0;

    MountsBelow(const std::string& top, const std::vector<std::string>& mountPoints)
    {
        for (const auto& point : mountPoints) {
            if (point.size() <= top.size() + 1 || !point.starts_with(top) || point[top.size()] != '/')
                continue;
            const std::string folder = point.substr(0, point.rfind('/'));
            longestFolder = std::max(longestFolder, folder.size());
            folders.insert(folder);
            points.insert(point);
        }
    }

    // Asked once a folder, and costs nothing in the many folders longer than any listed.
    bool anyIn(const std::string& folder) const { return folder.size() <= longestFolder && folders.contains(folder); }
};

// The measured folder, open, with its path spelled as mountinfo spells mount points (no links,
// and "" for "/", so that every path below it is the folder's path, "/" and the name).
struct MeasuredFolder {
    OpenFolder folder;
    std::string path;
    uint64_t device = 0;
};

std::optional<MeasuredFolder> openFilesystemRoot()
{
    OpenFolder top(::open("/", folderOpenFlags));
    struct statx status;
    if (!top || ::statx(top.get(), "", AT_EMPTY_PATH | statFlags, statFields, &status) != 0)
        return std::nullopt;
    return MeasuredFolder{.folder = std::move(top), .path = {}, .device = deviceOf(status)};
}

// The folder is opened from the one it is in, and only once it is known to be no mount point:
// first by the list, without a look at it, then by its own root mark, as every folder below.
std::optional<MeasuredFolder> openMeasured(std::filesystem::path folder, const std::vector<std::string>& mountPoints)
{
    std::error_code error;
    folder = folder.lexically_normal();
    if (!folder.has_filename() || folder.filename() == "." || folder.filename() == "..") {
        folder = std::filesystem::canonical(folder, error); // "dir/", ".", "..": typed, never listed
        if (error)
            return std::nullopt;
    }
    if (!folder.has_filename())
        return openFilesystemRoot();
    const auto above = std::filesystem::canonical(folder.has_parent_path() ? folder.parent_path() : ".", error);
    const std::string name = folder.filename().string();
    std::string path = (above / name).string();
    if (error || std::find(mountPoints.begin(), mountPoints.end(), path) != mountPoints.end())
        return std::nullopt;

    const OpenFolder parent(::open(above.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct statx parentStatus, status;
    if (!parent || ::statx(parent.get(), "", AT_EMPTY_PATH | statFlags, statFields, &parentStatus) != 0
        || ::statx(parent.get(), name.c_str(), statFlags, statFields, &status) != 0 || !S_ISDIR(status.stx_mode)
        || onAnotherMount(status, deviceOf(parentStatus)))
        return std::nullopt;
    OpenFolder top(::openat(parent.get(), name.c_str(), folderOpenFlags));
    struct statx opened;
    if (!top || ::statx(top.get(), "", AT_EMPTY_PATH | statFlags, statFields, &opened) != 0
        || opened.stx_ino != status.stx_ino || deviceOf(opened) != deviceOf(status))
        return std::nullopt; // replaced since it was looked at
    return MeasuredFolder{.folder = std::move(top), .path = std::move(path), .device = deviceOf(opened)};
}

} // namespace

struct FolderWalk::Walk {
    const std::atomic<bool>& stop;
    const OpenAt& open;
    std::vector<char>& buffer;
    const MountsBelow& mounts;
    uint64_t topDevice;
    // The path of the deepest level, to know listed mount points below it by name.
    std::string path;
    uint64_t total = 0;
    // Files with more than one name, so each counts once however many names it has here.
    std::unordered_set<FileId, FileIdHash> seen{};
    // The measured folder first, which stays open; of the levels below it, those from
    // `firstHeld` down to the deepest hold their descriptors.
    std::vector<Level> levels{};
    size_t firstHeld = 1;

    bool stopped() const { return stop.load(std::memory_order_relaxed); }

    void run(OpenFolder top)
    {
        levels.push_back({.name = {}, .folder = std::move(top), .pathEnd = path.size()});
        list(levels.back());
        while (!stopped()) {
            Level& level = levels.back();
            if (level.next < level.subfolders.size())
                enter(std::move(level.subfolders[level.next++]));
            else if (levels.size() > 1)
                leave();
            else
                return;
        }
    }

    void enter(std::string name)
    {
        if (levels.size() - firstHeld >= heldLevels)
            release(levels[firstHeld++]);
        OpenFolder child = openBelow(levels.back().folder, name);
        if (!child)
            return;
        path += '/';
        path += name;
        levels.push_back({.name = std::move(name), .folder = std::move(child), .pathEnd = path.size()});
        list(levels.back());
    }

    // Out of descriptors (the program or the system near its limit), the held levels above give
    // theirs back and the folder is opened again, rather than leaving it out of the total.
    OpenFolder openBelow(const OpenFolder& folder, const std::string& name)
    {
        OpenFolder child(open(folder.get(), name.c_str(), folderOpenFlags));
        if (!child && (errno == EMFILE || errno == ENFILE) && firstHeld < levels.size() - 1) {
            while (firstHeld < levels.size() - 1)
                release(levels[firstHeld++]);
            child = OpenFolder(open(folder.get(), name.c_str(), folderOpenFlags));
        }
        if (child && !onMeasuredFilesystem(child))
            child.reset();
        return child;
    }

    // The folder was listed as one of the measured filesystem's, but a mount may have been put
    // on it since, and opening it then leads into the mounted filesystem.
    bool onMeasuredFilesystem(const OpenFolder& folder) const
    {
        struct statx status;
        return ::statx(folder.get(), "", AT_EMPTY_PATH | statFlags, statFields, &status) == 0
            && !onAnotherMount(status, topDevice);
    }

    static void release(Level& level)
    {
        level.id = idOf(level.folder);
        level.folder.reset();
    }

    // The deepest level is done: back to the one above, opened again through ".." if it gave
    // its descriptor back. ".." leads elsewhere once a folder on the way was moved, so the
    // folder found there must be the one left.
    void leave()
    {
        const size_t above = levels.size() - 2;
        if (above > 0 && above < firstHeld) {
            OpenFolder parent(::openat(levels.back().folder.get(), "..", folderOpenFlags));
            if (!parent || !levels[above].id || idOf(parent) != levels[above].id) {
                findWayDown(above);
                return;
            }
            levels[above].folder = std::move(parent);
        }
        backTo(above);
    }

    // A folder on the way was moved or renamed during the walk: the names walked lead down
    // again as far as each is still the same folder, and the walk goes on from the deepest
    // one reached; what lay below it is left out.
    void findWayDown(size_t above)
    {
        OpenFolder at;
        size_t reached = 0;
        for (size_t index = 1; index <= above; ++index) {
            const int from = index == 1 ? levels[0].folder.get() : at.get();
            OpenFolder next(::openat(from, levels[index].name.c_str(), folderOpenFlags));
            if (!next || !levels[index].id || idOf(next) != levels[index].id)
                break;
            at = std::move(next);
            reached = index;
        }
        if (reached > 0)
            levels[reached].folder = std::move(at);
        backTo(reached);
    }

    void backTo(size_t index)
    {
        levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(index) + 1, levels.end());
        path.resize(levels[index].pathEnd);
        firstHeld = index == 0 ? 1 : std::min(firstHeld, index);
    }

    // Every item of the folder is counted before any subfolder is entered, so a level holds
    // only the names still to enter.
    void list(Level& level)
    {
        const bool mountsHere = mounts.anyIn(path);
        for (;;) {
            if (stopped())
                return;
            const long length = ::syscall(SYS_getdents64, level.folder.get(), buffer.data(), buffer.size());
            if (length <= 0)
                break;
            for (long at = 0; at < length;) {
                const auto* record = reinterpret_cast<const DirectoryRecord*>(buffer.data() + at);
                at += record->length;
                if (!isDotOrDotDot(record->name))
                    item(level.folder.get(), record->name, mountsHere, level.subfolders);
            }
        }
    }

    void item(int folderFd, const char* name, bool mountsHere, std::vector<std::string>& subfolders)
    {
        if (mountsHere && mounts.points.contains(path + '/' + name))
            return;
        struct statx status;
        if (::statx(folderFd, name, statFlags, statFields, &status) != 0)
            return;
        if (onAnotherMount(status, topDevice))
            return;
        const bool isFolder = S_ISDIR(status.stx_mode);
        if (!isFolder && status.stx_nlink > 1 && !seen.insert({deviceOf(status), status.stx_ino}).second)
            return;
        if (status.stx_mask & STATX_BLOCKS)
            total += status.stx_blocks * 512;
        if (isFolder)
            subfolders.emplace_back(name);
    }
};

int FolderWalk::openAt(int folder, const char* name, int flags) { return ::openat(folder, name, flags); }

FolderWalk::FolderWalk(const std::atomic<bool>& stop, std::vector<std::string> mountPoints, OpenAt open)
    : stop_(stop), mountPoints_(std::move(mountPoints)), open_(std::move(open))
{
}

std::optional<int64_t> FolderWalk::bytesBelow(const std::filesystem::path& folder)
{
    if (entries_.empty())
        entries_.resize(listingBufferBytes);
    auto top = openMeasured(folder, mountPoints_);
    if (!top)
        return stop_.load() ? std::nullopt : std::optional<int64_t>(0);
    const MountsBelow mounts(top->path, mountPoints_);
    Walk walk{.stop = stop_, .open = open_, .buffer = entries_, .mounts = mounts, .topDevice = top->device, .path = std::move(top->path)};
    walk.run(std::move(top->folder));
    if (walk.stopped())
        return std::nullopt;
    // Out of reach of real folders; saturating keeps the size's meaning should it happen.
    constexpr auto largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return static_cast<int64_t>(std::min(walk.total, largest));
}

} // namespace orvane::sys
