/*
 * Tests reading SMC keys through sysfs, which has two sources. With no index writer, or one that
 * is refused, values are synthesised from the hwmon attributes; with a working writer, the
 * controller's own key table decides. The fake writer serves such a table and counts its selects,
 * which shows how often a lookup goes to the device.
 */
#include "core/linux/AppleSmcSysfs.h"
#include "core/linux/ReadFile.h"

#include "FakeSmcIndexWriter.h"
#include "SensorsTreeCopy.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {


TEST(AppleSmcEncodings, SynthesisedValuesUseTheControllersFormats)
{
    // sp78 is the value times 256 as a signed 16-bit number, high byte first: 47.5 * 256 = 12160 =
    // 0x2F80, and -1.0 gives -256 = 0xFF00.
    EXPECT_EQ(sp78Value(47.5), (SmcKeyValue{"sp78", {0x2F, 0x80}}));
    EXPECT_EQ(sp78Value(-1.0), (SmcKeyValue{"sp78", {0xFF, 0x00}}));
    EXPECT_EQ(sp78Value(51.25), (SmcKeyValue{"sp78", {0x33, 0x40}}));
    EXPECT_EQ(sp78Value(500.0), (SmcKeyValue{"sp78", {0x7F, 0xFF}})); // clamped, never wrapped
    // fpe2 is the value times 4, unsigned: 2000 * 4 = 8000 = 0x1F40. 20000 * 4 = 80000 does not
    // fit in 16 bits and ends at 0xFFFF.
    EXPECT_EQ(fpe2Value(2000), (SmcKeyValue{"fpe2", {0x1F, 0x40}}));
    EXPECT_EQ(fpe2Value(0), (SmcKeyValue{"fpe2", {0x00, 0x00}}));
    EXPECT_EQ(fpe2Value(20000), (SmcKeyValue{"fpe2", {0xFF, 0xFF}}));
    EXPECT_EQ(ui8Value(2), (SmcKeyValue{"ui8 ", {0x02}}));
    EXPECT_EQ(ui8Value(300), (SmcKeyValue{"ui8 ", {0xFF}}));
}

TEST(AppleSmcSysfs, PresentOnlyWhereTheDriverIs)
{
    EXPECT_TRUE(AppleSmcSysfs::present(test::fixtureRoot("intel-mac")));
    EXPECT_FALSE(AppleSmcSysfs::present(test::fixtureRoot("laptop-intel-hybrid")));
    EXPECT_FALSE(AppleSmcSysfs::present(test::fixtureRoot("vm")));
}

TEST(AppleSmcSysfs, WithoutRootKeysAreSynthesisedFromTheHwmonAttributes)
{
    AppleSmcSysfs smc(test::fixtureRoot("intel-mac"), nullptr);
    EXPECT_EQ(smc.key("TC0P"), sp78Value(51.25));
    EXPECT_EQ(smc.key("TG0P"), sp78Value(47.0));
    EXPECT_EQ(smc.key("TC0D"), std::nullopt);
    EXPECT_EQ(smc.key("FNum"), ui8Value(2));
    EXPECT_EQ(smc.key("F0Ac"), fpe2Value(2161)); // sysfs fan1 is the controller's fan 0
    EXPECT_EQ(smc.key("F1Ac"), fpe2Value(1998));
    EXPECT_EQ(smc.key("F2Ac"), std::nullopt);
    EXPECT_EQ(smc.key("#KEY"), std::nullopt);
}

TEST(AppleSmcSysfs, AsRootTheKeyTableGivesRealTypesAndBytes)
{
    // The test changes key_count, so it works on a copy and leaves the shared fixture as it is.
    const test::TreeCopy tree(test::fixtureRoot("intel-mac"));
    const auto dir = tree.root().at(AppleSmcSysfs::kDevice);
    // The rows are in ascending byte order of their names, and the value of #KEY is the number of
    // rows, so a new row needs both kept up. Values differ from the hwmon ones on purpose of the
    // check: TC0P is 0x3000 = 48.0 here and 51.25 there.
    std::vector<test::FakeSmcIndexWriter::Key> table{
        {"#KEY", {"ui32", {0, 0, 0, 6}}},         {"F0Ac", {"flt ", {0x00, 0x10, 0x07, 0x45}}},
        {"FNum", {"ui8 ", {1}}},                  {"TB0T", {"sp78", {0x1E, 0x00}}},
        {"TC0D", {"sp78", {0x31, 0x80}}},         {"TC0P", {"sp78", {0x30, 0x00}}},
    };
    tree.set(std::string(AppleSmcSysfs::kDevice) + "/key_count", std::to_string(table.size()));
    // The writer counts through this pointer, so the counter is declared before smc and outlives
    // it.
    int selects = 0;
    AppleSmcSysfs smc(tree.root(), std::make_unique<test::FakeSmcIndexWriter>(dir, table, &selects));

    for (const auto& key : table)
        EXPECT_EQ(smc.key(key.name), key.value) << key.name;
    EXPECT_EQ(smc.key("TG0P"), std::nullopt); // the table is the truth, even where hwmon has it
    // A000 would sort between #KEY and F0Ac, ZZZZ after the last row: a miss inside the table and
    // one past its end.
    EXPECT_EQ(smc.key("A000"), std::nullopt);
    EXPECT_EQ(smc.key("ZZZZ"), std::nullopt);

    const int afterFirstRound = selects;
    EXPECT_EQ(smc.key("TC0P"), (SmcKeyValue{"sp78", {0x30, 0x00}}));
    // The single select allowed below belongs to TC0P, so asking again for a missing key must cost
    // none.
    EXPECT_EQ(smc.key("TG0P"), std::nullopt);
    EXPECT_EQ(selects, afterFirstRound + 1); // cached index: one select to read the value, none to search
}

TEST(AppleSmcSysfs, AWriterThatIsRefusedFallsBackToTheHwmonAttributes)
{
    const test::TreeCopy tree(test::fixtureRoot("intel-mac"));
    int selects = 0;
    // The final true makes the fake refuse its selects.
    AppleSmcSysfs smc(tree.root(), std::make_unique<test::FakeSmcIndexWriter>(tree.root().at(AppleSmcSysfs::kDevice),
                                                                              std::vector<test::FakeSmcIndexWriter::Key>{},
                                                                              &selects, true));
    EXPECT_EQ(smc.key("TC0P"), sp78Value(51.25));
    EXPECT_EQ(smc.key("FNum"), ui8Value(2));
    EXPECT_EQ(selects, 1); // tried once, then never again
}

TEST(SysfsSmcIndexWriter, WritesTheIndexAsTextOrFails)
{
    const test::TreeCopy tree(test::fixtureRoot("intel-mac"));
    const auto attribute = tree.root().at(AppleSmcSysfs::kDevice) / "key_at_index";
    SysfsSmcIndexWriter writer(attribute);
    EXPECT_TRUE(writer.select(42));
    EXPECT_EQ(readFile(attribute), "42\n");
    // A missing attribute shows up as false from select(), not as an exception from the
    // constructor.
    EXPECT_FALSE(SysfsSmcIndexWriter(tree.root().at("/sys/devices/platform/missing/key_at_index")).select(1));
}

} // namespace
} // namespace orvane::sys
