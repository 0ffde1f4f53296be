// The disks under "/" on small sysfs trees: the links, partition files and slaves folders
// that the kernel shows for a plain partition, an encrypted volume and a btrfs filesystem.
#include "tools/diskutil/RootDisks.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::diskutil {
namespace {

const std::string pci = "/sys/devices/pci0000:00/0000:00:1d.0";

// A block device folder with its number, reachable as /sys/class/block/<name> and
// /sys/dev/block/<number> through relative links, as sysfs has them.
void addBlock(const test::TempTree& tree, const std::string& folder, const std::string& number, bool partition = false)
{
    const std::string name = folder.substr(folder.rfind('/') + 1);
    tree.write(folder + "/dev", number + "\n");
    if (partition)
        tree.write(folder + "/partition", "1\n");
    tree.link("/sys/class/block/" + name, "../../.." + folder);
    tree.link("/sys/dev/block/" + number, "../../.." + folder);
}

void mountRoot(const test::TempTree& tree, const std::string& line)
{
    tree.write("/proc/self/mountinfo", "22 28 0:20 / /proc rw - proc proc rw\n" + line + "\n");
}

TEST(RootDisks, APartitionBelongsToItsDisk)
{
    test::TempTree tree;
    addBlock(tree, pci + "/nvme/nvme0/nvme0n1", "259:0");
    addBlock(tree, pci + "/nvme/nvme0/nvme0n1/nvme0n1p2", "259:2", true);
    mountRoot(tree, "28 1 259:2 / / rw - ext4 /dev/nvme0n1p2 rw");
    EXPECT_EQ(physicalDisksOf(tree.root(), "/"), (std::vector<PhysicalDisk>{{"nvme0n1", 259, 0}}));
}

TEST(RootDisks, AStackedDeviceIsFollowedToEveryDiskBelowIt)
{
    // LVM over an encrypted partition of one disk and a whole second disk.
    test::TempTree tree;
    addBlock(tree, pci + "/ata1/block/sda", "8:0");
    addBlock(tree, pci + "/ata1/block/sda/sda3", "8:3", true);
    addBlock(tree, pci + "/ata2/block/sdb", "8:16");
    addBlock(tree, "/sys/devices/virtual/block/dm-0", "253:0");
    addBlock(tree, "/sys/devices/virtual/block/dm-1", "253:1");
    tree.link("/sys/devices/virtual/block/dm-0/slaves/sda3", "../../../../pci0000:00/0000:00:1d.0/ata1/block/sda/sda3");
    tree.link("/sys/devices/virtual/block/dm-1/slaves/dm-0", "../../dm-0");
    tree.link("/sys/devices/virtual/block/dm-1/slaves/sdb", "../../../../pci0000:00/0000:00:1d.0/ata2/block/sdb");
    tree.link("/dev/mapper/vg-root", "../dm-1");
    mountRoot(tree, "30 1 253:1 / / rw - ext4 /dev/mapper/vg-root rw");
    EXPECT_EQ(physicalDisksOf(tree.root(), "/"), (std::vector<PhysicalDisk>{{"sda", 8, 0}, {"sdb", 8, 16}}));
}

TEST(RootDisks, BtrfsIsFoundThroughItsSourceDevice)
{
    test::TempTree tree;
    addBlock(tree, pci + "/nvme/nvme0/nvme0n1", "259:0");
    addBlock(tree, pci + "/nvme/nvme0/nvme0n1/nvme0n1p2", "259:2", true);
    // The anonymous 0:26 names no block device; a later mount of "/" shadows the first.
    mountRoot(tree, "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                    "28 1 0:26 /@ / rw,noatime - btrfs /dev/nvme0n1p2 rw,subvol=/@");
    EXPECT_EQ(physicalDisksOf(tree.root(), "/"), (std::vector<PhysicalDisk>{{"nvme0n1", 259, 0}}));
}

TEST(RootDisks, ASourceThatNamesNoDeviceFallsBackToTheDeviceNumber)
{
    test::TempTree tree;
    addBlock(tree, "/sys/devices/pci0000:00/0000:00:04.0/virtio1/block/vda", "254:0");
    mountRoot(tree, "27 1 254:0 / / rw - ext4 /dev/root rw");
    EXPECT_EQ(physicalDisksOf(tree.root(), "/"), (std::vector<PhysicalDisk>{{"vda", 254, 0}}));
}

TEST(RootDisks, NothingWithoutADisk)
{
    test::TempTree tree;
    EXPECT_TRUE(physicalDisksOf(tree.root(), "/").empty()); // no mountinfo
    mountRoot(tree, "27 1 0:31 / / rw - overlay overlay rw,lowerdir=/l");
    EXPECT_TRUE(physicalDisksOf(tree.root(), "/").empty());
    addBlock(tree, "/sys/devices/virtual/block/dm-0", "253:0");
    tree.link("/sys/devices/virtual/block/dm-0/slaves/dm-0", "../../dm-0"); // a loop
    mountRoot(tree, "27 1 253:0 / / rw - ext4 /dev/dm-0 rw");
    EXPECT_TRUE(physicalDisksOf(tree.root(), "/").empty());
}

} // namespace
} // namespace orvane::diskutil
