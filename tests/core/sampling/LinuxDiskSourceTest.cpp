/*
 * Checks the volumes and transfer rates the disk sampler reports on Linux. Capacity arithmetic is
 * tested on plain numbers; listing, naming and order are tested on trees holding a mountinfo file
 * and a table that stands in for statvfs. Rates need two samples from one sampler with the fake
 * clock moved between them, while the volume tests make do with one sample. The last test reads
 * the running machine.
 */
#include "core/sampling/LinuxDiskSource.h"

#include "core/sampling/DiskSampler.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Suits tests of volumes alone: the sampler is gone after one sample, so there is no earlier count
// to form a rate from. The statvfs object is held in a local because the sampler gets it by
// dereference and must not outlive it.
DiskReading sampleOnce(const sys::SysRoot& root)
{
    test::FakeClock clock;
    const auto statVfs = sys::makeStatVfs(root);
    return DiskSampler(root, clock, *statVfs).sample();
}

TEST(LinuxDiskSourceTest, CapacityLeavesOutTheRootReserve)
{
    // ext4 with a large reserve: df says 17 % used, blocks alone would say 69 %.
    const sys::VfsStats stats{10000000, 9331400, 3130000, 4096};
    // Used blocks are 10000000 - 9331400 = 668600; adding the 3130000 open to ordinary users gives
    // 3798600. The 6201400 reserved blocks are in neither part.
    EXPECT_EQ(capacityWithoutReserve(stats), int64_t(3798600) * 4096);
    EXPECT_EQ(availableCapacity(stats), int64_t(3130000) * 4096);
    const VolumeInfo volume{"v", "/", capacityWithoutReserve(stats), availableCapacity(stats), true};
    EXPECT_NEAR(volume.usedFraction(), 668600.0 / 3798600.0, 1e-12);
}

TEST(LinuxDiskSourceTest, CorruptCountsNeitherUnderflowNorOverflow)
{
    // More free blocks than blocks would make the used count wrap below zero; it is taken as 0,
    // which leaves the 5 available ones.
    EXPECT_EQ(capacityWithoutReserve({10, 20, 5, 4096}), 5 * 4096);
    // The byte count does not fit in int64_t, so it stops at the maximum instead of wrapping.
    EXPECT_EQ(capacityWithoutReserve({~0ull, 0, 0, 4096}), std::numeric_limits<int64_t>::max());
}

TEST(LinuxDiskSourceTest, DesktopVolumes)
{
    // The comparison covers order as well as content, with the startup volume first.
    const std::vector<VolumeInfo> expected = {
        {"Fedora Linux", "/", 249'000'000ll * 4096, 149'000'000ll * 4096, true},
        {"Data Disk", "/mnt/Data Disk", 463'600'000ll * 4096, 375'600'000ll * 4096, false},
        {"STICK", "/media/u/STICK", 7'800'000ll * 4096, 7'000'000ll * 4096, false},
    };
    EXPECT_EQ(sampleOnce(test::fixtureRoot("desktop-amd")).volumes, expected);
}

TEST(LinuxDiskSourceTest, StartupVolumeNaming)
{
    struct Case {
        std::string machine, name;
    };
    const Case cases[] = {
        {"vm", "Debian GNU/Linux"},     // unlabelled: named after the system
        {"laptop-intel-hybrid", "root"}, // a label wins
    };
    for (const auto& c : cases) {
        const auto boot = sampleOnce(test::fixtureRoot(c.machine)).boot();
        ASSERT_TRUE(boot) << c.machine;
        EXPECT_EQ(boot->name, c.name) << c.machine;
        EXPECT_EQ(boot->path, "/");
    }
}

TEST(LinuxDiskSourceTest, UnlabelledRootWithoutOsReleaseIsCalledSlash)
{
    test::TempTree tree;
    tree.write("/proc/self/mountinfo", "27 1 254:0 / / rw - ext4 /dev/vda rw\n");
    // Columns are path, blocks, free blocks, available blocks and block size. 500000 used plus
    // 400000 available give the 900000 expected below.
    tree.write("/statvfs.tsv", "/\t1000000\t500000\t400000\t4096\n");
    EXPECT_EQ(sampleOnce(tree.root()).volumes,
              (std::vector<VolumeInfo>{{"/", "/", 900000ll * 4096, 400000ll * 4096, true}}));
}

// A label, the system's name or a mount point's last folder could each hold characters that
// reorder or split the volume's row.
TEST(LinuxDiskSourceTest, VolumeNamesAreCleanedAsEveryOutsideText)
{
    test::TempTree tree;
    tree.write("/proc/self/mountinfo", "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                       "28 27 8:1 / /mnt/a\u2028" "b rw - ext4 /dev/sda1 rw\n"
                                       "29 27 8:17 / /mnt/data rw - ext4 /dev/sdb1 rw\n");
    tree.write("/etc/os-release", "NAME=\"Deb\u202E" "ian\"\n");
    // The label link needs an existing device file to resolve to, and the link's own name is the
    // label.
    tree.write("/dev/sdb1", "");
    tree.link("/dev/disk/by-label/Da\u2067ta", "../../sdb1");
    const std::string capacity = "\t1000000\t500000\t400000\t4096\n";
    // The rows keep the raw path, separator character included: cleaning applies to the shown
    // name, while the lookup still needs the path as mounted.
    tree.write("/statvfs.tsv", "/" + capacity + "/mnt/a\u2028" "b" + capacity + "/mnt/data" + capacity);
    std::vector<std::string> names;
    for (const auto& volume : sampleOnce(tree.root()).volumes)
        names.push_back(volume.name);
    // Not the order of mounting: Data was mounted after ab but is listed before it.
    EXPECT_EQ(names, (std::vector<std::string>{"Debian", "Data", "ab"}));
}

TEST(LinuxDiskSourceTest, FailedStatvfsSkipsTheVolume)
{
    test::TempTree tree;
    tree.write("/proc/self/mountinfo", "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                       "28 27 8:1 / /mnt/data rw - ext4 /dev/sda1 rw\n");
    // The root mount has no row, so its statvfs call fails and the volume drops out.
    tree.write("/statvfs.tsv", "/mnt/data\t1000000\t500000\t400000\t4096\n");
    const auto reading = sampleOnce(tree.root());
    ASSERT_EQ(reading.volumes.size(), 1u);
    EXPECT_EQ(reading.volumes[0].path, "/mnt/data");
    // With the root gone, boot() falls back to a volume that is left.
    EXPECT_EQ(reading.boot()->path, "/mnt/data");
}

TEST(LinuxDiskSourceTest, RatesFromWholeDisksAndForgetOnFailure)
{
    test::TempTree tree;
    // The device entry marks vda as a real disk; loop0 gets none and must stay out of the rates.
    tree.makeDirectory("/sys/block/vda/device");
    // Writes the sectors read, and half as many sectors written, in the columns of the kernel's
    // table.
    const auto diskstats = [&](int vda, int loop) {
        tree.write("/proc/diskstats", " 254 0 vda 1 0 " + std::to_string(vda) + " 0 1 0 " + std::to_string(vda / 2)
                                          + " 0 0 0 0\n   7 0 loop0 1 0 " + std::to_string(loop) + " 0 0 0 0 0 0 0 0\n");
    };
    test::FakeClock clock;
    const auto statVfs = sys::makeStatVfs(tree.root());
    DiskSampler sampler(tree.root(), clock, *statVfs);

    diskstats(1000, 5);
    // Sets the reference for the next sample; its own result has no rates to check.
    sampler.sample();
    clock.advance(2s);
    diskstats(3000, 900000);
    auto reading = sampler.sample();
    // 2000 sectors of 512 bytes over 2 seconds. Loop0's jump to 900000 would swamp this if it were
    // counted.
    EXPECT_DOUBLE_EQ(reading.readPerSec, 2000.0 * 512 / 2);
    EXPECT_DOUBLE_EQ(reading.writePerSec, 1000.0 * 512 / 2);

    std::filesystem::remove(tree.root().at("/proc/diskstats"));
    clock.advance(1s);
    reading = sampler.sample();
    EXPECT_EQ(reading.readPerSec, 0);

    clock.advance(1s);
    // The failed read dropped the reference. Had the count of 3000 been kept, the 6000 sectors
    // since then would show up as a burst.
    diskstats(9000, 5);
    reading = sampler.sample();
    EXPECT_EQ(reading.readPerSec, 0);
    EXPECT_EQ(reading.writePerSec, 0);
}

TEST(LinuxDiskSourceLive, RootIsListedWithSaneCapacity)
{
    const sys::SysRoot live;
    const sys::SystemStatVfs statVfs;
    DiskSampler sampler(live, sys::SystemClock::instance(), statVfs);
    const auto reading = sampler.sample();
    const auto boot = reading.boot();
    ASSERT_TRUE(boot);
    EXPECT_EQ(boot->path, "/");
    EXPECT_TRUE(boot->isBoot);
    // Holds because the total is the used blocks plus these available ones.
    EXPECT_LE(boot->free, boot->total);
    EXPECT_GE(boot->usedFraction(), 0.0);
    EXPECT_LE(boot->usedFraction(), 1.0);
    EXPECT_GE(reading.readPerSec, 0);
}

} // namespace
} // namespace orvane
