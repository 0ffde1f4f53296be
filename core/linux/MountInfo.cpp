/*
 * Finds the mounted volumes of the machine and their labels from mountinfo, fstab and the udev
 * label links. The text parsers and selectVolumeMounts work on values alone; the MountInfo methods
 * do the reading and join the results. volumes() parses the mounts, drops shadowed, hidden, system
 * and repeated ones, then looks up each label by device path. That lookup works because
 * resolveInRoot reduces both the mount's source and the label links to the same final path. Paths
 * are looked up under the SysRoot, so another tree can take the place of the real one.
 */
#include "core/linux/MountInfo.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <system_error>

namespace orvane::sys {

namespace {

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// Filesystems that live on a local block device. Network filesystems are left out on
// purpose: a dead server makes statvfs block the sampler.
bool isLocalDiskFilesystem(std::string_view type)
{
    static constexpr std::array<std::string_view, 20> types = {
        "ext2", "ext3",  "ext4", "xfs",   "btrfs",   "bcachefs", "f2fs", "jfs",     "reiserfs", "nilfs2",
        "zfs",  "vfat",  "exfat", "ntfs", "ntfs3",   "fuseblk",  "hfs",  "hfsplus", "udf",      "iso9660"};
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool isAtOrUnder(std::string_view path, std::string_view dir)
{
    // The character after the prefix must be a slash, so "/devices" does not count as under
    // "/dev".
    return path == dir || (path.size() > dir.size() && path.substr(0, dir.size()) == dir && path[dir.size()] == '/');
}

bool isSystemTree(std::string_view mountPoint)
{
    static constexpr std::array<std::string_view, 8> trees = {"/proc", "/sys",  "/dev",  "/boot",
                                                              "/efi",  "/snap", "/var/lib", "/run"};
    for (auto tree : trees) {
        // Desktops mount removable disks under /run/media, so these stay although the rest of /run
        // is left out. 11 is the length of "/run/media/".
        if (tree == "/run" && mountPoint.substr(0, 11) == "/run/media/")
            continue;
        if (isAtOrUnder(mountPoint, tree))
            return true;
    }
    return false;
}

// True when a component starts with a dot, as in "/home/ann/.cache/disk".
bool hasDotComponent(std::string_view mountPoint) { return mountPoint.find("/.") != std::string_view::npos; }

bool isListable(const MountEntry& entry, const std::set<std::string>& hidden)
{
    // Comes before the type test, so a root on overlay or a network filesystem is still listed.
    if (entry.mountPoint == "/")
        return true;
    return isLocalDiskFilesystem(entry.fsType) && !isSystemTree(entry.mountPoint) && !hasDotComponent(entry.mountPoint)
        && !hidden.contains(entry.mountPoint);
}

bool hasOption(std::string_view options, std::string_view wanted)
{
    size_t pos = 0;
    while (pos <= options.size()) {
        // Whole options between commas are compared, so a longer option that merely contains the
        // wanted one does not match. The last option has no comma after it: `end` becomes the
        // text's size, and the next `pos` lies beyond it and ends the loop.
        const size_t end = std::min(options.find(',', pos), options.size());
        if (options.substr(pos, end - pos) == wanted)
            return true;
        pos = end + 1;
    }
    return false;
}

} // namespace

std::string unescapeMountPath(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs a backslash and three octal digits; anything else is copied as it
        // stands. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (text[i] == '\\' && i + 3 < text.size() && isOctal(text[i + 1]) && isOctal(text[i + 2])
            && isOctal(text[i + 3])) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string decodeUdevLabel(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Takes exactly two hex digits: "My\x20Disk" gives 2 * 16 + 0 = 32 and so "My Disk". An
        // incomplete escape is copied unchanged.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && hexDigitValue(name[i + 2]) >= 0
            && hexDigitValue(name[i + 3]) >= 0) {
            out += static_cast<char>(hexDigitValue(name[i + 2]) * 16 + hexDigitValue(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::vector<MountEntry> parseMountInfo(std::string_view text)
{
    std::vector<MountEntry> entries;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const auto fields = blankSeparatedFields(line);
        // id parent major:minor root mount-point options [optional...] - fstype source super-options
        if (fields.size() < 9)
            continue;
        // The number of optional fields varies, so the type and source can be found only from the
        // "-" behind them. The search starts after the six fixed fields.
        const auto separator = std::find(fields.begin() + 6, fields.end(), std::string_view("-"));
        // The separator and the two fields after it are read below, so three must be left.
        if (separator == fields.end() || fields.end() - separator < 3)
            continue;
        entries.push_back(MountEntry{std::string(fields[2]), unescapeMountPath(fields[4]), std::string(separator[1]),
                                     unescapeMountPath(separator[2])});
    }
    return entries;
}

std::set<std::string> parseFstabHiddenMountPoints(std::string_view text)
{
    std::set<std::string> hidden;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const auto fields = blankSeparatedFields(line);
        // The options are the fourth field; shorter lines and comments have none to look at.
        if (fields.size() < 4 || fields[0].front() == '#')
            continue;
        if (hasOption(fields[3], "x-gvfs-hide"))
            hidden.insert(unescapeMountPath(fields[1]));
    }
    return hidden;
}

std::vector<MountEntry> selectVolumeMounts(const std::vector<MountEntry>& entries,
                                           const std::set<std::string>& hiddenMountPoints)
{
    // A later mount on the same point shadows the earlier one.
    std::map<std::string, size_t> lastAt;
    // Later entries overwrite earlier ones, which leaves the index of the topmost mount for each
    // point.
    for (size_t i = 0; i < entries.size(); ++i)
        lastAt[entries[i].mountPoint] = i;

    std::vector<MountEntry> visible;
    // Shadowing is judged over all entries, before the filter: a tmpfs mounted over an ext4 disk
    // at /mnt hides the disk, though the tmpfs itself is not listed.
    for (size_t i = 0; i < entries.size(); ++i)
        if (lastAt[entries[i].mountPoint] == i && isListable(entries[i], hiddenMountPoints))
            visible.push_back(entries[i]);

    // Bind mounts and btrfs subvolumes repeat a device: keep "/" if it is one of them,
    // else the first.
    std::optional<std::string> rootDevice;
    // Found in a pass of its own, since another mount of the root's device may stand before "/" in
    // the list.
    for (const auto& entry : visible)
        if (entry.mountPoint == "/")
            rootDevice = entry.device;

    std::vector<MountEntry> selected;
    std::set<std::string> seen;
    for (const auto& entry : visible) {
        // With "/" and "/home" on 259:2, and "/data" and "/backup" on 8:1, in that order, "/" and
        // "/data" are kept. Without a visible root `rootDevice` is empty and differs from every
        // device, so just the `seen` test applies.
        if (entry.mountPoint == "/")
            selected.push_back(entry);
        else if (entry.device != rootDevice && seen.insert(entry.device).second)
            selected.push_back(entry);
    }
    return selected;
}

MountInfo::MountInfo(SysRoot root) : root_(std::move(root)) {}

std::optional<std::vector<MountedVolume>> MountInfo::volumes() const
{
    const auto text = readFile(root_.at("/proc/self/mountinfo"));
    if (!text) {
        diag::warnOnce(diag::Area::sampling, "read mountinfo", "/proc/self/mountinfo cannot be read: no volume is shown");
        return std::nullopt;
    }
    // An fstab that cannot be read hides nothing.
    const auto hidden = parseFstabHiddenMountPoints(readFile(root_.at("/etc/fstab")).value_or(""));
    const auto labels = labelsByDevice();

    std::vector<MountedVolume> volumes;
    for (const auto& entry : selectVolumeMounts(parseMountInfo(*text), hidden)) {
        MountedVolume volume{entry.mountPoint, std::nullopt};
        // Sources that are not paths, such as a ZFS dataset "tank/home", have no device to look up
        // and stay without a label.
        if (!entry.source.empty() && entry.source.front() == '/') {
            const auto found = labels.find(resolveInRoot(root_, entry.source));
            if (found != labels.end())
                volume.label = found->second;
        }
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::vector<std::string> MountInfo::mountPoints() const
{
    std::vector<std::string> points;
    const auto text = readFile(root_.at("/proc/self/mountinfo"));
    if (!text)
        return points;
    std::error_code error;
    // The paths it is compared with have no links either, the root's own included.
    const auto base = std::filesystem::canonical(root_.base, error);
    // If the base cannot be made canonical it is used as given. Unlike volumes(), this keeps
    // shadowed mounts and those of other filesystem types, so a path can occur twice.
    const SysRoot root{error ? root_.base : base};
    for (const auto& entry : parseMountInfo(*text))
        points.push_back(root.at(entry.mountPoint).lexically_normal().string());
    return points;
}

std::map<std::string, std::string> MountInfo::labelsByDevice() const
{
    std::map<std::string, std::string> labels;
    std::error_code error;
    // The directory is missing where no filesystem has a label; the map is then empty and volumes
    // go unlabelled.
    std::filesystem::directory_iterator links(root_.at("/dev/disk/by-label"), error);
    if (error)
        return labels;
    for (const auto& link : links) {
        const std::string name = link.path().filename().string();
        // emplace keeps the label met first when two links lead to the same device.
        labels.emplace(resolveInRoot(root_, "/dev/disk/by-label/" + name), decodeUdevLabel(name));
    }
    return labels;
}

std::string resolveInRoot(const SysRoot& root, const std::string& abs)
{
    std::filesystem::path current = std::filesystem::path(abs).lexically_normal();
    // Bounded, so a link loop cannot hang the sampler.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        const auto inRoot = root.at(current.string());
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(inRoot, error)))
            break;
        const auto target = std::filesystem::read_symlink(inRoot, error);
        if (error)
            break;
        // A relative target counts from the link's directory: "/dev/disk/by-label/Data" pointing
        // to "../../sda1" becomes "/dev/sda1". An absolute one is put under the root again on the
        // next hop, where following it through the system would leave the root.
        current = (target.is_absolute() ? target : current.parent_path() / target).lexically_normal();
    }
    return current.string();
}

} // namespace orvane::sys
