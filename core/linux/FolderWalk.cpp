#include "core/linux/FolderWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>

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

class OpenFolder {
public:
    explicit OpenFolder(int fd) : fd_(fd) {}
    ~OpenFolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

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

} // namespace

struct FolderWalk::Walk {
    const std::atomic<bool>& stop;
    std::vector<char>& buffer;
    uint64_t topDevice;
    uint64_t total = 0;
    // Files with more than one name, so each counts once however many names it has here.
    std::unordered_set<FileId, FileIdHash> seen{};

    bool stopped() const { return stop.load(std::memory_order_relaxed); }

    void folder(int fd)
    {
        std::vector<std::string> subfolders;
        for (;;) {
            if (stopped())
                return;
            const long length = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
            if (length <= 0)
                break;
            for (long at = 0; at < length;) {
                const auto* record = reinterpret_cast<const DirectoryRecord*>(buffer.data() + at);
                at += record->length;
                if (!isDotOrDotDot(record->name))
                    item(fd, record->name, subfolders);
            }
        }
        for (const auto& name : subfolders) {
            if (stopped())
                return;
            const OpenFolder child(::openat(fd, name.c_str(), folderOpenFlags));
            if (child)
                folder(child.fd());
        }
    }

    void item(int folderFd, const char* name, std::vector<std::string>& subfolders)
    {
        struct statx status;
        if (::statx(folderFd, name, statFlags, statFields, &status) != 0)
            return;
        if (onAnotherMount(status))
            return;
        const bool isFolder = S_ISDIR(status.stx_mode);
        if (!isFolder && status.stx_nlink > 1 && !seen.insert({deviceOf(status), status.stx_ino}).second)
            return;
        if (status.stx_mask & STATX_BLOCKS)
            total += status.stx_blocks * 512;
        if (isFolder)
            subfolders.emplace_back(name);
    }

    // A mount's root marks where another filesystem begins; a btrfs subvolume, which has a
    // device number of its own but is part of the same disk, is no mount root and counts.
    bool onAnotherMount(const struct statx& status) const
    {
        if (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
            return (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
        return deviceOf(status) != topDevice; // kernels before 5.8 do not tell
    }
};

FolderWalk::FolderWalk(const std::atomic<bool>& stop) : stop_(stop) {}

std::optional<int64_t> FolderWalk::bytesBelow(const std::filesystem::path& folder)
{
    if (entries_.empty())
        entries_.resize(listingBufferBytes);
    const OpenFolder top(::open(folder.c_str(), folderOpenFlags));
    struct statx status;
    if (!top || ::statx(top.fd(), "", AT_EMPTY_PATH | statFlags, statFields, &status) != 0)
        return stop_.load() ? std::nullopt : std::optional<int64_t>(0);
    Walk walk{.stop = stop_, .buffer = entries_, .topDevice = deviceOf(status)};
    walk.folder(top.fd());
    if (walk.stopped())
        return std::nullopt;
    // Out of reach of real folders; saturating keeps the size's meaning should it happen.
    constexpr auto largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return static_cast<int64_t>(std::min(walk.total, largest));
}

} // namespace orvane::sys
