/*
 * Checks the path from /proc/self/mountinfo to the list of volumes. parseMountInfo splits lines
 * into entries, selectVolumeMounts picks the ones to show, given a set of hidden points, and
 * MountInfo::volumes goes from a root to mount points with their labels. The first tests take
 * single steps on literal input; the later ones run the whole on fixture trees, scratch trees and
 * the running machine. A missing mountinfo gives an empty optional, not an empty list.
 */
#include "core/linux/MountInfo.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

std::vector<std::string> mountPoints(const std::vector<MountEntry>& entries)
{
    std::vector<std::string> points;
    for (const auto& entry : entries)
        points.push_back(entry.mountPoint);
    return points;
}

MountEntry mount(std::string device, std::string point, std::string type, std::string source = "/dev/sda1")
{
    return MountEntry{std::move(device), std::move(point), std::move(type), std::move(source)};
}

TEST(MountInfoParse, ReadsFieldsAroundOptionalTags)
{
    // The first line has two tags before the lone dash and the second has none, so the type and
    // source must be found from the dash, not by a fixed position.
    const auto entries = parseMountInfo(
        "28 1 0:26 /@ / rw,noatime shared:1 master:2 - btrfs /dev/nvme0n1p2 rw,ssd\n"
        "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], mount("0:26", "/", "btrfs", "/dev/nvme0n1p2"));
    EXPECT_EQ(entries[1], mount("254:0", "/", "ext4", "/dev/vda"));
}

TEST(MountInfoParse, SkipsLinesWithoutTheSeparator)
{
    EXPECT_TRUE(parseMountInfo("garbage\n27 1 254:0 / / rw,relatime ext4 /dev/vda rw\n\n").empty());
}

TEST(MountInfoParse, UnescapesOctalSequences)
{
    struct Case {
        std::string raw, expected;
    };
    // An escape is a backslash with three octal digits. The sequence \09 fails on the 9 and \04 is
    // too short, and both stay as written.
    const Case cases[] = {
        {"/mnt/Data\\040Disk", "/mnt/Data Disk"},
        {"/mnt/a\\011b", "/mnt/a\tb"},
        {"/mnt/a\\012b", "/mnt/a\nb"},
        {"/mnt/back\\134slash", "/mnt/back\\slash"},
        {"/mnt/not\\09octal", "/mnt/not\\09octal"},
        {"/mnt/short\\04", "/mnt/short\\04"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapeMountPath(c.raw), c.expected) << c.raw;
}

TEST(MountInfoParse, DecodesUdevLabelEscapes)
{
    EXPECT_EQ(decodeUdevLabel("Data\\x20Disk"), "Data Disk");
    EXPECT_EQ(decodeUdevLabel("a\\x2fb"), "a/b");
    EXPECT_EQ(decodeUdevLabel("odd\\xZZ"), "odd\\xZZ");
}

TEST(MountInfoParse, FstabHidesOnlyMountsWithTheGvfsHideOption)
{
    // The option has to match as a whole between commas, so x-gvfs-hidex does not hide. Escaped
    // points are decoded, which lets them compare equal to unescaped mount points.
    const auto hidden = parseFstabHiddenMountPoints("# comment x-gvfs-hide\n"
                                                    "LABEL=b /srv/backup ext4 defaults,x-gvfs-hide 0 2\n"
                                                    "LABEL=c /mnt/My\\040Files ext4 x-gvfs-hide 0 2\n"
                                                    "LABEL=d /mnt/shown ext4 x-gvfs-hidex 0 2\n");
    EXPECT_EQ(hidden, (std::set<std::string>{"/srv/backup", "/mnt/My Files"}));
}

TEST(MountInfoSelect, KeepsLocalDiskFilesystemsOutsideSystemTrees)
{
    struct Case {
        MountEntry entry;
        bool listed;
    };
    // System trees are matched by whole path components: /sysadmin is listed although it begins
    // with the letters of /sys. /home/u/.vault falls out for its dot directory, and /srv/backup
    // because the call below passes it as hidden.
    const Case cases[] = {
        {mount("8:1", "/mnt/data", "ext4"), true},
        {mount("8:2", "/media/u/STICK", "vfat"), true},
        {mount("8:3", "/run/media/u/DISK", "exfat"), true},
        {mount("8:4", "/mnt/win", "ntfs3"), true},
        {mount("0:50", "/mnt/nas", "nfs4", "nas:/export"), false},
        {mount("0:51", "/mnt/share", "cifs", "//nas/share"), false},
        {mount("0:52", "/mnt/host", "virtiofs", "host"), false},
        {mount("0:53", "/mnt/remote", "fuse.sshfs", "u@host:"), false},
        {mount("0:23", "/tmp", "tmpfs", "tmpfs"), false},
        {mount("7:0", "/mnt/image", "squashfs", "/dev/loop0"), false},
        {mount("8:5", "/boot", "ext4"), false},
        {mount("8:6", "/boot/efi", "vfat"), false},
        {mount("8:7", "/efi", "vfat"), false},
        {mount("8:8", "/run/user/1000/doc", "ext4"), false},
        {mount("8:9", "/var/lib/docker/btrfs", "btrfs"), false},
        {mount("8:10", "/snap/core/1", "ext4"), false},
        {mount("8:11", "/home/u/.vault", "ext4"), false},
        {mount("8:12", "/sysadmin", "ext4"), true},
        {mount("8:13", "/srv/backup", "ext4"), false},
    };
    for (const auto& c : cases) {
        // Each entry goes in alone, so no other mount of its device or point can affect the
        // result.
        const auto selected = selectVolumeMounts({c.entry}, {"/srv/backup"});
        EXPECT_EQ(selected.size(), c.listed ? 1u : 0u) << c.entry.mountPoint << " " << c.entry.fsType;
    }
}

TEST(MountInfoSelect, RootIsKeptWhateverItsFilesystem)
{
    // The hidden set passed here even contains /, and it still comes back.
    for (const std::string type : {"overlay", "virtiofs", "9p", "nfs4", "ext4"})
        EXPECT_EQ(mountPoints(selectVolumeMounts({mount("0:30", "/", type, "none")}, {"/"})),
                  std::vector<std::string>{"/"})
            << type;
}

TEST(MountInfoSelect, OneEntryPerDeviceRootFirstChoice)
{
    // /home comes first for 0:26, yet / wins as root; for 8:1 neither is root and the earlier
    // /mnt/data stays.
    const std::vector<MountEntry> entries = {
        mount("0:26", "/home", "btrfs", "/dev/nvme0n1p2"),
        mount("0:26", "/", "btrfs", "/dev/nvme0n1p2"),
        mount("8:1", "/mnt/data", "ext4"),
        mount("8:1", "/mnt/data-bind", "ext4"),
    };
    EXPECT_EQ(mountPoints(selectVolumeMounts(entries, {})), (std::vector<std::string>{"/", "/mnt/data"}));
}

TEST(MountInfoSelect, LaterMountOnTheSamePointShadowsTheEarlier)
{
    // The tmpfs hides the ext4 mount beneath it and is itself no volume, so /mnt/usb vanishes.
    // Filtering by type before resolving the shadowing would bring /dev/sdb1 back.
    const std::vector<MountEntry> entries = {
        mount("8:1", "/mnt/usb", "ext4", "/dev/sdb1"),
        mount("0:40", "/mnt/usb", "tmpfs", "tmpfs"),
        mount("8:2", "/mnt/other", "ext4", "/dev/sdc1"),
        mount("8:3", "/mnt/other", "xfs", "/dev/sdd1"),
    };
    const auto selected = selectVolumeMounts(entries, {});
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], mount("8:3", "/mnt/other", "xfs", "/dev/sdd1"));
}

// Turns a failed read into an empty list for easy comparison; a test that cares about the
// difference must call volumes() itself.
std::vector<MountedVolume> volumesOf(const SysRoot& root)
{
    return MountInfo(root).volumes().value_or(std::vector<MountedVolume>{});
}

TEST(MountInfoFixture, DesktopListsRootDataDiskAndStickWithLabels)
{
    const std::vector<MountedVolume> expected = {
        {"/", std::nullopt},
        {"/mnt/Data Disk", "Data Disk"},
        {"/media/u/STICK", "STICK"},
    };
    EXPECT_EQ(volumesOf(test::fixtureRoot("desktop-amd")), expected);
}

TEST(MountInfoFixture, LabelIsFoundThroughTheDeviceMapperLink)
{
    EXPECT_EQ(volumesOf(test::fixtureRoot("laptop-intel-hybrid")),
              (std::vector<MountedVolume>{{"/", "root"}}));
}

TEST(MountInfoFixture, VmListsOnlyRoot)
{
    EXPECT_EQ(volumesOf(test::fixtureRoot("vm")), (std::vector<MountedVolume>{{"/", std::nullopt}}));
}

TEST(MountInfoFixture, MissingMountinfoGivesNothing)
{
    test::TempTree tree;
    EXPECT_FALSE(MountInfo(tree.root()).volumes());
}

TEST(MountInfoFixture, LinkLoopDoesNotHang)
{
    test::TempTree tree;
    tree.write("/proc/self/mountinfo", "27 1 8:1 / / rw - ext4 /dev/loopy rw\n");
    // The node links to itself, so following links must come to an end without a real target; the
    // label L is found all the same.
    tree.link("/dev/loopy", "/dev/loopy");
    tree.link("/dev/disk/by-label/L", "../../loopy");
    EXPECT_EQ(volumesOf(tree.root()), (std::vector<MountedVolume>{{"/", "L"}}));
}

TEST(MountInfoLive, RootIsListed)
{
    const auto volumes = MountInfo(SysRoot{}).volumes();
    ASSERT_TRUE(volumes);
    EXPECT_TRUE(std::any_of(volumes->begin(), volumes->end(), [](const auto& v) { return v.mountPoint == "/"; }));
}

} // namespace
} // namespace orvane::sys
