/*
 * Checks a lookup that answers Darwin sysctl names from Linux files, with the calling convention
 * of sysctlbyname: 0 or -1, and a size that goes in as the buffer's and comes out as the value's.
 * Fixture trees supply whole machines, and scratch trees the missing files and odd names. Names
 * outside the table fall back to /proc/sys, and memory readings can be pinned so that they do not
 * come from the tree.
 */
#include "core/linux/MemInfo.h"
#include "core/linux/Sysctl.h"

#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvane::sys {
namespace {

// Wants the exact width as well as success, so a value narrower than T is not taken for a whole
// one.
template <typename T>
std::optional<T> valueAs(const Sysctl& sysctl, std::string_view name)
{
    T value{};
    size_t size = sizeof value;
    if (sysctl.sysctlbyname(name, &value, &size) != 0 || size != sizeof value)
        return std::nullopt;
    return value;
}

TEST(Sysctl, EveryTableNameHasItsWidth)
{
    const Sysctl sysctl(test::fixtureRoot("laptop-intel-hybrid"));
    struct Case {
        const char* name;
        size_t width;
    };
    const Case cases[] = {
        {"hw.memsize", 8}, {"hw.pagesize", 8}, {"hw.perflevel0.logicalcpu", 4}, {"hw.perflevel1.logicalcpu", 4},
        {"kern.memorystatus_vm_pressure_level", 4}, {"vm.swapusage", 32}, {"kern.boottime", 16},
    };
    for (const Case& c : cases) {
        size_t size = 0;
        // A null buffer asks for the width only, which is how a caller learns how much room to
        // provide.
        EXPECT_EQ(sysctl.sysctlbyname(c.name, nullptr, &size), 0) << c.name;
        EXPECT_EQ(size, c.width) << c.name;
    }
}

TEST(Sysctl, ValuesOfTheLaptopTree)
{
    const Sysctl sysctl(test::fixtureRoot("laptop-intel-hybrid"));
    // /proc/meminfo counts in units of 1024 bytes, and the sysctl answers in bytes.
    EXPECT_EQ(valueAs<int64_t>(sysctl, "hw.memsize"), int64_t(16076512) * 1024);
    EXPECT_EQ(valueAs<int32_t>(sysctl, "hw.perflevel0.logicalcpu"), 4);
    EXPECT_EQ(valueAs<int32_t>(sysctl, "hw.perflevel1.logicalcpu"), 8);
    EXPECT_EQ(valueAs<int32_t>(sysctl, "kern.memorystatus_vm_pressure_level"), 2); // some avg10 = 14.27

    const auto swap = valueAs<SwapUsage>(sysctl, "vm.swapusage");
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->xsu_total, uint64_t(8388604) * 1024);
    EXPECT_EQ(swap->xsu_avail, uint64_t(6291452) * 1024);
    // Used swap is the total less what is free: 8388604 - 6291452 = 2097152 kB, or 2 GiB.
    EXPECT_EQ(swap->xsu_used, uint64_t(8388604 - 6291452) * 1024);
    EXPECT_EQ(swap->xsu_pagesize, pageSize());
    EXPECT_EQ(swap->xsu_encrypted, 0u);

    const auto boot = valueAs<BootTime>(sysctl, "kern.boottime");
    ASSERT_TRUE(boot);
    EXPECT_EQ(boot->tv_sec, 1797302411);
    EXPECT_EQ(boot->tv_usec, 0);
}

TEST(Sysctl, OneLevelMachinesHaveNoPerformanceLevels)
{
    const Sysctl sysctl(test::fixtureRoot("vm"));
    // Room enough for the 4-byte value, so the failure is due to the name having no answer on this
    // machine.
    size_t size = 4;
    int32_t value = 0;
    EXPECT_EQ(sysctl.sysctlbyname("hw.perflevel0.logicalcpu", &value, &size), -1);
    EXPECT_EQ(sysctl.sysctlbyname("hw.perflevel1.logicalcpu", &value, &size), -1);
}

TEST(Sysctl, FailsForUnknownNamesSmallBuffersAndMissingFiles)
{
    test::TempTree scratch;
    const Sysctl sysctl(scratch.root());
    int64_t value = 0;
    size_t size = sizeof value;
    const char* missing[] = {"hw.memsize", "vm.swapusage", "kern.boottime", "kern.memorystatus_vm_pressure_level",
                             "no.such.name", ""};
    for (const char* name : missing)
        EXPECT_EQ(sysctl.sysctlbyname(name, &value, &size), -1) << name;

    // Written after the Sysctl was made: files are read at each call, so the same object can
    // answer from now on.
    scratch.write("/proc/meminfo", "MemTotal: 2048 kB\n");
    // hw.memsize needs 8 bytes, and a buffer of 4 is refused instead of getting a cut value.
    size = 4;
    EXPECT_EQ(sysctl.sysctlbyname("hw.memsize", &value, &size), -1);
    EXPECT_EQ(sysctl.sysctlbyname("hw.memsize", &value, nullptr), -1);
    size = 8;
    EXPECT_EQ(sysctl.sysctlbyname("hw.memsize", &value, &size), 0);
    EXPECT_EQ(value, 2048 * 1024);
}

TEST(Sysctl, FallsBackToTheKernelTreeAsNumberOrText)
{
    test::TempTree scratch;
    scratch.write("/proc/sys/kernel/hostname", "workstation\n");
    scratch.write("/proc/sys/vm/swappiness", "60\n");
    scratch.write("/proc/sys/kernel/printk", "4\t4\t1\t7\n");
    // This file exists so that a name escaping from /proc/sys would find something to read;
    // without it the refusals below would prove little.
    scratch.write("/etc/secret", "1234\n");
    const Sysctl sysctl(scratch.root());

    EXPECT_EQ(valueAs<int64_t>(sysctl, "vm.swappiness"), 60);
    // Text loses its newline and gains a terminating NUL that counts in the length: 11 letters and
    // the NUL make 12. The length is given because a plain literal would stop before the NUL.
    // printk holds several numbers, so it stays text.
    EXPECT_EQ(sysctl.value("kernel.hostname"), std::string("workstation\0", 12));
    EXPECT_EQ(sysctl.value("kernel.printk"), std::string("4\t4\t1\t7\0", 8));
    // Names cannot leave /proc/sys.
    const char* unsafe[] = {"..etc.secret", "kernel..hostname", "kernel/../../../etc/secret", ".kernel.hostname",
                            "kernel.hostname.", "kernel"};
    for (const char* name : unsafe)
        EXPECT_FALSE(sysctl.value(name)) << name;
}

TEST(Sysctl, PinnedReadingsAnswerTheMemoryNames)
{
    test::TempTree scratch; // no meminfo or pressure file at all
    MemInfoFields pinned;
    pinned.memTotal = 4096;
    pinned.memAvailable = 2048;
    EXPECT_EQ(valueAs<int64_t>(Sysctl(scratch.root(), pinned, std::nullopt), "hw.memsize"), 4096 * 1024);
    // With nothing pinned the tree is asked, and it has no meminfo.
    EXPECT_FALSE(valueAs<int64_t>(Sysctl(scratch.root(), std::nullopt, std::nullopt), "hw.memsize"));
    // The pressure level comes from the pinned stall averages, not from the tree.
    EXPECT_EQ(valueAs<int32_t>(Sysctl(scratch.root(), pinned, std::nullopt), "kern.memorystatus_vm_pressure_level"), 1);
    // The pinned memory is the same as in the check above, so the stall alone raises the level
    // from 1 to 4.
    EXPECT_EQ(valueAs<int32_t>(Sysctl(scratch.root(), pinned, MemoryStall{0, 25}), "kern.memorystatus_vm_pressure_level"), 4);
}

} // namespace
} // namespace orvane::sys
