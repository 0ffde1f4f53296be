/*
 * Tests how one sensor reading is put together from temperature services, controller keys for the
 * fans, and a thermal state. The first half feeds the sampler fakes and fixes the averaging, the
 * accepted value ranges, the sort order and the fallback to the controller's own temperature
 * table. The second half runs the real sysfs readers over recorded machine trees, some of them
 * copied and altered first. A final test reads the machine it runs on and checks only bounds and
 * ordering.
 */
#include "core/sampling/SensorsSampler.h"
#include "core/sampling/SysfsSMCDriver.h"

#include "core/format/Utf8.h"
#include "core/linux/SensorsTreeCopy.h"
#include "support/FakeClock.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace orvane {
namespace {

// Keeps apart the two ways of having no temperatures: nullopt when there is no list at all, and an
// empty vector when the list has no entries. The stored list is returned by copy, so repeated
// samples see the same input.
class FakeServices final : public TemperatureServices {
public:
    explicit FakeServices(std::optional<std::vector<TemperatureService>> services) : services_(std::move(services)) {}
    std::optional<std::vector<TemperatureService>> copyServices() override { return services_; }

private:
    std::optional<std::vector<TemperatureService>> services_;
};

class FakeThermal final : public ThermalStateProvider {
public:
    explicit FakeThermal(ThermalLevel level) : level_(level) {}
    ThermalLevel thermalState() override { return level_; }

private:
    ThermalLevel level_;
};

class FakeKeys final : public SMCKeySource {
public:
    explicit FakeKeys(std::map<std::string, sys::SmcKeyValue> keys) : keys_(std::move(keys)) {}
    std::optional<sys::SmcKeyValue> key(const std::string& name) override
    {
        const auto found = keys_.find(name);
        // Wrapping the value in std::optional gives both branches of the conditional a common
        // type; std::nullopt and a bare SmcKeyValue have none.
        return found == keys_.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::string, sys::SmcKeyValue> keys_;
};

// Fan keys count from zero while displayed names count from one, so F0Ac with 1800 is expected as
// "Fan 1".
const std::map<std::string, sys::SmcKeyValue> oneFan{{"FNum", sys::ui8Value(1)}, {"F0Ac", sys::fpe2Value(1800)}};

TemperatureService service(std::string name, double value)
{
    return {std::move(name), value};
}

// The sampler takes over the driver and the services, but the thermal provider is only referred
// to. It is therefore declared first, so that it outlives the sampler.
SensorsReading sampleWith(std::optional<std::vector<TemperatureService>> services, bool full = true,
                          const std::map<std::string, sys::SmcKeyValue>& keys = oneFan,
                          ThermalLevel thermal = ThermalLevel::nominal)
{
    FakeThermal state(thermal);
    SensorsSampler sampler(SMC(std::make_unique<SysfsSMCDriver>(std::make_unique<FakeKeys>(keys))),
                           std::make_unique<FakeServices>(std::move(services)), state);
    return sampler.sample(full);
}

std::vector<std::string> names(const std::vector<SensorValue>& list)
{
    std::vector<std::string> out;
    for (const auto& value : list)
        out.push_back(value.name);
    return out;
}

TEST(SensorsSampler, SummariesAverageThePerNameMeans)
{
    // Averaging happens in two steps. The two "PMU tdie1" values give 45, and the mean of 45 and
    // 60 is 52.5; a flat mean of the three readings would be 50. A name reported many times thus
    // weighs no more than one reported once.
    const auto reading = sampleWith({{service("PMU tdie1", 40), service("PMU tdie1", 50), service("pACC MTR Temp", 60)}});
    EXPECT_DOUBLE_EQ(*reading.cpuTemp, 52.5);
    EXPECT_EQ(reading.temps, (std::vector<SensorValue>{{"PMU tdie1", 45}, {"pACC MTR Temp", 60}}));
}

TEST(SensorsSampler, ServiceAndSummaryWindows)
{
    // Two ranges apply, both excluding their ends. The list takes values between 0 and 150, so
    // both "CPU" readings vanish, while 4 and 130 are listed. Summaries take values between 5 and
    // 125: the GPU figure uses only the 50, an SSD at exactly 5 gives no summary, and of the two
    // eACC sensors only 124.9 counts.
    const auto reading = sampleWith({{service("CPU", 0), service("CPU", 150), service("GPU hot", 130),
                                      service("GPU cold", 4), service("GPU ok", 50), service("SSD", 5),
                                      service("eACC", 125), service("eACC2", 124.9)}});
    EXPECT_EQ(names(reading.temps), (std::vector<std::string>{"GPU cold", "GPU hot", "GPU ok", "SSD", "eACC", "eACC2"}));
    EXPECT_EQ(reading.gpuTemp, 50.0);
    EXPECT_EQ(reading.ssdTemp, std::nullopt);
    EXPECT_EQ(reading.cpuTemp, 124.9);
}

TEST(SensorsSampler, NameTests)
{
    // Matching is case sensitive and differs by group. "CPU" and "SSD" must match whole, which
    // keeps single cores out of the CPU average, whereas "GPU" is enough as a prefix and "NAND"
    // may stand anywhere. The groups can overlap, as "GPUNAND" shows.
    const struct {
        const char* name;
        bool cpu, gpu, ssd;
    } cases[] = {
        {"CPU", true, false, false},          {"CPU Core 0", false, false, false}, {"pACC MTR Temp", true, false, false},
        {"eACC MTR Temp", true, false, false}, {"PMU tdie3", true, false, false},  {"PMU tdev1", false, false, false},
        {"GPU", false, true, false},          {"GPU edge", false, true, false},    {"gpu edge", false, false, false},
        {"SSD", false, false, true},          {"SSD2", false, false, false},       {"NAND CH0 temp", false, false, true},
        {"Apple NAND x", false, false, true}, {"nand temp", false, false, false},  {"GPUNAND", false, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isCPUSensor(c.name), c.cpu) << c.name;
        EXPECT_EQ(isGPUSensor(c.name), c.gpu) << c.name;
        EXPECT_EQ(isSSDSensor(c.name), c.ssd) << c.name;
    }
}

TEST(SensorsSampler, NoGraphicsSensorLeavesOnlyThatSummaryAbsent)
{
    const auto reading = sampleWith({{service("CPU", 50), service("SSD", 40)}});
    EXPECT_EQ(reading.cpuTemp, 50.0);
    EXPECT_EQ(reading.gpuTemp, std::nullopt);
    EXPECT_EQ(reading.ssdTemp, 40.0);
}

TEST(SensorsSampler, WithoutFullOnlyTheListIsEmpty)
{
    const std::vector<TemperatureService> services{service("CPU", 50), service("GPU x", 45), service("SSD", 40)};
    // Not const, because its list is emptied below so that the remaining fields can be compared in
    // one step.
    auto full = sampleWith(services, true);
    const auto brief = sampleWith(services, false);
    EXPECT_TRUE(brief.temps.empty());
    EXPECT_EQ(full.temps.size(), 3u);
    EXPECT_EQ(brief.fans, (std::vector<SensorValue>{{"Fan 1", 1800}}));
    full.temps.clear();
    EXPECT_EQ(brief, full);
}

TEST(SensorsSampler, TheListIsSortedByNameWithUpperCaseFirst)
{
    // The order follows character codes, not a locale: "B" and "CPU" come before "a".
    const auto reading = sampleWith({{service("b", 30), service("a", 31), service("B", 32), service("CPU", 33)}});
    EXPECT_EQ(names(reading.temps), (std::vector<std::string>{"B", "CPU", "a", "b"}));
}

TEST(SensorsSampler, ServicesWithoutANameOrAnEventAreSkipped)
{
    // An entry needs both a name and a value. The nameless 50 is dropped, and "CPU" without a
    // value leaves the CPU summary absent rather than zero.
    const auto reading = sampleWith({{{std::nullopt, 50}, {"CPU", std::nullopt}, service("GPU", 40)}});
    EXPECT_EQ(reading.temps, (std::vector<SensorValue>{{"GPU", 40}}));
    EXPECT_EQ(reading.cpuTemp, std::nullopt);
}

TEST(SensorsSampler, WithoutServiceTemperaturesTheControllerTableIsUsed)
{
    // With no usable services the names come from the controller keys instead: TC0D becomes "CPU"
    // and TB0T becomes "Battery". A fan count of 0 must give an empty fan list.
    const std::map<std::string, sys::SmcKeyValue> keys{
        {"TC0D", sys::sp78Value(48)}, {"TB0T", sys::sp78Value(31)}, {"FNum", sys::ui8Value(0)}};
    const std::vector<SensorValue> table{{"Battery", 31}, {"CPU", 48}};
    // Three ways to end up without service temperatures: no list, an empty list, and a list whose
    // values, 0 and 151, are both out of range. The fallback therefore has to be decided after
    // filtering, not on whether services were returned.
    for (const auto& services : std::vector<std::optional<std::vector<TemperatureService>>>{
             std::nullopt, std::vector<TemperatureService>{}, std::vector{service("CPU", 0), service("GPU", 151)}}) {
        const auto reading = sampleWith(services, true, keys);
        EXPECT_EQ(reading.temps, table);
        EXPECT_EQ(reading.cpuTemp, 48.0);
        EXPECT_TRUE(reading.fans.empty());
    }

    // A missing services object has to behave like one that returns nothing.
    FakeThermal state(ThermalLevel::nominal);
    SensorsSampler noClient(SMC(std::make_unique<SysfsSMCDriver>(std::make_unique<FakeKeys>(keys))), nullptr, state);
    EXPECT_EQ(noClient.sample(true).temps, table);
}

TEST(SensorsSampler, NothingAnywhereStillCarriesTheThermalState)
{
    // Neither a controller driver nor a service list exists here, so everything except the thermal
    // level must keep its default value.
    FakeThermal critical(ThermalLevel::critical);
    SensorsSampler sampler(SMC(nullptr), std::make_unique<FakeServices>(std::nullopt), critical);
    SensorsReading expected;
    expected.thermal = ThermalLevel::critical;
    EXPECT_EQ(sampler.sample(true), expected);
}

TEST(SensorsSampler, AveragedByNameSkipsNamesWithoutValues)
{
    // A name with no values has no mean, so it is left out instead of appearing as zero or NaN.
    EXPECT_EQ(averagedByName({{"A", {1, 2}}, {"B", {}}, {"C", {3}}}), (std::vector<SensorValue>{{"A", 1.5}, {"C", 3}}));
}

// End to end on the fixture machines.

void expectSensors(const std::vector<SensorValue>& actual, const std::vector<SensorValue>& expected)
{
    // Stops this helper when the names differ, so the loop cannot index past the shorter list. It
    // does not stop the calling test, whose later checks still run.
    ASSERT_EQ(names(actual), names(expected));
    // A tolerance is used because averaging and scaling can leave tiny floating-point differences
    // from the decimal literals.
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i].value, expected[i].value, 1e-9) << actual[i].name;
}

SensorsReading sampleMachine(const sys::SysRoot& root)
{
    // Declared before the thermal state, and that before the sampler, so each object is destroyed
    // before the one it was built from. The clock stays still, as only one sample is taken.
    test::FakeClock clock;
    ThermalState thermal(root, clock);
    SensorsSampler sampler(root, thermal);
    return sampler.sample(true);
}

TEST(SensorsOnFixtures, IntelHybridLaptop)
{
    const auto reading = sampleMachine(test::fixtureRoot("laptop-intel-hybrid"));
    // Names sort as text, so "CPU Core 16" precedes "CPU Core 4". The x86_pkg_temp zone keeps its
    // type as its name because coretemp already supplies "CPU"; the CPU summary is thus the
    // package value 52, not a mix with the cores.
    expectSensors(reading.temps, {{"CPU", 52},
                                  {"CPU Core 0", 51},
                                  {"CPU Core 16", 45},
                                  {"CPU Core 4", 50},
                                  {"CPU Core 8", 53},
                                  {"NVMe Sensor 1", 38.85},
                                  {"NVMe Sensor 2", 44.85},
                                  {"SSD", 38.85},
                                  {"acpitz temp1", 48},
                                  {"thinkpad temp1", 47},
                                  {"x86_pkg_temp", 52}});
    EXPECT_EQ(reading.cpuTemp, 52.0);
    EXPECT_EQ(reading.gpuTemp, std::nullopt);
    EXPECT_EQ(reading.ssdTemp, 38.85);
    EXPECT_EQ(reading.fans, (std::vector<SensorValue>{{"Fan 1", 2458}}));
    EXPECT_EQ(reading.thermal, ThermalLevel::nominal);
}

TEST(SensorsOnFixtures, AmdDesktop)
{
    const auto reading = sampleMachine(test::fixtureRoot("desktop-amd"));
    // The CPU summary ignores "CPU Tccd1" at 58.5 and the SSD summary ignores the HDD at 36. The
    // reading of 127 is under the list's limit of 150 but matches none of the summary names.
    expectSensors(reading.temps, {{"CPU", 61.25},
                                  {"CPU Tccd1", 58.5},
                                  {"GPU edge", 52},
                                  {"GPU junction", 60},
                                  {"GPU mem", 58},
                                  {"HDD sda", 36},
                                  {"NVMe Sensor 1", 41.85},
                                  {"SSD", (41.85 + 33) / 2}, // the NVMe drive and the SATA SSD share the name
                                  {"nct6775 AUXTIN0", 127},  // listed, but counts for nothing
                                  {"nct6775 CPUTIN", 40.5},
                                  {"nct6775 SYSTIN", 33}});
    EXPECT_EQ(reading.cpuTemp, 61.25);
    EXPECT_NEAR(*reading.gpuTemp, (52.0 + 60 + 58) / 3, 1e-9);
    EXPECT_NEAR(*reading.ssdTemp, (41.85 + 33) / 2, 1e-9);
    // A fan standing still is reported with 0 and keeps its place, so it can be told from a fan
    // that could not be read.
    EXPECT_EQ(reading.fans,
              (std::vector<SensorValue>{{"Fan 1", 0}, {"Fan 2", 1142}, {"Fan 3", 853}, {"Fan 4", 0}, {"Fan 5", 612}}));
}

TEST(SensorsOnFixtures, ArmBigLittle)
{
    const auto reading = sampleMachine(test::fixtureRoot("arm-biglittle"));
    expectSensors(reading.temps, {{"eACC cpu_little_thermal", 48.2}, {"pACC cpu_big0_thermal", 55.5}});
    // Both clusters count as CPU sensors, so the summary is their mean, 51.85.
    EXPECT_NEAR(*reading.cpuTemp, (48.2 + 55.5) / 2, 1e-9);
    EXPECT_TRUE(reading.fans.empty());
}

TEST(SensorsOnFixtures, IntelMacFallsBackToTheControllerTable)
{
    const auto reading = sampleMachine(test::fixtureRoot("intel-mac"));
    // These two names come from the controller keys, and the summaries are then computed from them
    // just as from service temperatures.
    EXPECT_EQ(reading.temps, (std::vector<SensorValue>{{"CPU", 51.25}, {"GPU", 47}}));
    EXPECT_EQ(reading.cpuTemp, 51.25);
    EXPECT_EQ(reading.gpuTemp, 47.0);
    EXPECT_EQ(reading.ssdTemp, std::nullopt);
    EXPECT_EQ(reading.fans, (std::vector<SensorValue>{{"Fan 1", 2161}, {"Fan 2", 1998}}));
}

TEST(SensorsOnFixtures, VirtualMachineHasNothing)
{
    EXPECT_EQ(sampleMachine(test::fixtureRoot("vm")), SensorsReading{});
}

TEST(SensorsOnFixtures, ASleepingDriveDropsOutAndTheFanCountStays)
{
    // Makes two attributes unreadable and passes every other path on to the real reader. A path
    // such as hwmon5/temp1_input is recognised by its parent directory and file name, so it works
    // wherever the fixture tree is stored.
    const sys::AttributeReader asleep = [](const std::filesystem::path& path) -> std::optional<std::string> {
        const auto chip = path.parent_path().filename();
        if ((chip == "hwmon5" && path.filename() == "temp1_input") || (chip == "hwmon3" && path.filename() == "fan2_input"))
            return std::nullopt;
        return sys::sysfsAttributeReader()(path);
    };
    const auto root = test::fixtureRoot("desktop-amd");
    FakeThermal state(ThermalLevel::nominal);
    // Assembled by hand so that the same reader reaches both the fans and the temperatures; the
    // constructor taking a root, used in sampleMachine, is given no reader.
    SensorsSampler sampler(SMC(std::make_unique<SysfsSMCDriver>(std::make_unique<HwmonFanKeys>(sys::Hwmon(root, asleep)))),
                           std::make_unique<SysfsTemperatureServices>(root, asleep), state);
    const auto reading = sampler.sample(true);
    // With the SATA drive silent, "SSD" is the NVMe value alone instead of the usual mean of
    // 37.425.
    EXPECT_NEAR(*reading.ssdTemp, 41.85, 1e-9);
    // Fan 2 is missing, but the fans after it keep their numbers. Shifting them down would show
    // one fan's speed under another's name.
    EXPECT_EQ(reading.fans, (std::vector<SensorValue>{{"Fan 1", 0}, {"Fan 3", 853}, {"Fan 4", 0}, {"Fan 5", 612}}));
}

TEST(SensorsOnFixtures, ControllerBackendsByMachine)
{
    // A null driver means there is nothing for the controller interface to serve. SMC accepts
    // null, as the test with nothing anywhere relies on.
    EXPECT_EQ(openSysfsSMC(test::fixtureRoot("vm")), nullptr);
    EXPECT_EQ(openSysfsSMC(test::fixtureRoot("arm-biglittle")), nullptr);
    EXPECT_NE(openSysfsSMC(test::fixtureRoot("desktop-amd")), nullptr);
    EXPECT_NE(openSysfsSMC(test::fixtureRoot("intel-mac")), nullptr);

    SMC desktop(openSysfsSMC(test::fixtureRoot("desktop-amd")));
    EXPECT_EQ(desktop.read("FNum"), 5.0);
    // The index in the key starts at zero, so this is the speed listed as "Fan 2" for the same
    // machine.
    EXPECT_EQ(desktop.read("F1Ac"), 1142.0);
    EXPECT_EQ(desktop.read("TC0P"), std::nullopt); // the hwmon fans know no temperature keys
}

TEST(SensorsOnFixtures, TenFansShowTheFirstNine)
{
    // Works on a copy so that the shared fixture stays as recorded for the other tests.
    const test::TreeCopy tree(test::fixtureRoot("desktop-amd"));
    // The fixture has five fans; these five extra channels bring it to ten, one above the limit
    // being tested.
    for (int fan = 6; fan <= 10; ++fan)
        tree.set("/sys/class/hwmon/hwmon3/fan" + std::to_string(fan) + "_input", "700");
    SMC smc(openSysfsSMC(tree.root()));
    EXPECT_EQ(smc.read("FNum"), 9.0);
    const auto fans = smc.fans();
    ASSERT_EQ(fans.size(), 9u) << "more channels than the reader takes show the first nine, never none";
    EXPECT_EQ(fans.back(), (SensorValue{"Fan 9", 700}));
}

TEST(SensorsOnFixtures, NamesAndLabelsAreCleanedAsProcessNamesAre)
{
    // UTF-8 for U+FFFD, the replacement character.
    const std::string r = "\xEF\xBF\xBD";
    // Two treatments are pinned. Control characters, direction overrides and line separators
    // disappear without a trace, while bytes that are not valid UTF-8 each leave a replacement
    // character. Cleaning must come before naming: a label that ends up empty has to fall back to
    // "temp2", and "x86_pkg\x01_temp" has to give the plain zone name.
    const struct {
        const char* what;
        const char* attribute;
        std::string value;
        std::string name;
    } cases[] = {
        {"delete in a label", "/sys/class/hwmon/hwmon3/temp2_label", "Core 0\x7f", "CPU Core 0"},
        {"tab, escape and a C1 control in a label", "/sys/class/hwmon/hwmon1/temp2_label", "Sensor\t 1\x1b\xC2\x85",
         "NVMe Sensor 1"},
        {"a right-to-left override in a label", "/sys/class/hwmon/hwmon1/temp2_label", "Sensor\u202E" "1 evil",
         "NVMe Sensor1 evil"},
        {"a line separator in a label", "/sys/class/hwmon/hwmon1/temp2_label", "Sensor\u2028" "1", "NVMe Sensor1"},
        {"a label with nothing left is no label", "/sys/class/hwmon/hwmon1/temp2_label", "\u202E\u2069\u2028",
         "NVMe temp2"},
        {"a stray byte in a chip name", "/sys/class/hwmon/hwmon2/name", "think\xFFpad", "think" + r + "pad temp1"},
        {"a control character in a zone type", "/sys/class/thermal/thermal_zone1/type", "x86_pkg\x01_temp",
         "x86_pkg_temp"},
        {"a cut sequence in a zone type", "/sys/class/thermal/thermal_zone1/type", "x86_pkg_temp\xD0",
         "x86_pkg_temp" + r},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, so one altered attribute cannot affect the next row.
        const test::TreeCopy tree(test::fixtureRoot("laptop-intel-hybrid"));
        tree.set(c.attribute, c.value);
        const auto shown = names(sampleMachine(tree.root()).temps);
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.name), shown.end()) << c.what;
        // Cleaning a clean name changes nothing, so this holds for every name shown, not just the
        // altered one.
        for (const auto& name : shown)
            EXPECT_EQ(sanitizedName(name), name) << c.what;
    }
}

// On whatever machine runs the tests: only what holds everywhere.
TEST(SensorsLive, ReadsThisMachineWithinTheWindows)
{
    ThermalState thermal(sys::SysRoot{});
    SensorsSampler sampler(sys::SysRoot{}, thermal);
    const auto reading = sampler.sample(true);
    EXPECT_GE(reading.thermal, ThermalLevel::nominal);
    EXPECT_LE(reading.thermal, ThermalLevel::critical);
    // Sorted order is the only thing known about names on an arbitrary machine.
    EXPECT_TRUE(std::is_sorted(reading.temps.begin(), reading.temps.end(),
                               [](const SensorValue& a, const SensorValue& b) { return a.name < b.name; }));
    for (const auto& temp : reading.temps) {
        EXPECT_GT(temp.value, 0.0) << temp.name;
        EXPECT_LT(temp.value, 150.0) << temp.name;
    }
    // An absent summary is fine here, for example without a graphics sensor; one that is present
    // must lie strictly inside the summary range, which is narrower than the list's.
    for (const auto summary : {reading.cpuTemp, reading.gpuTemp, reading.ssdTemp}) {
        if (summary) {
            EXPECT_GT(*summary, 5.0);
            EXPECT_LT(*summary, 125.0);
        }
    }
    // Nine is the most fans the reader shows, however many channels the machine has.
    EXPECT_LT(reading.fans.size(), 10u);
}

} // namespace
} // namespace orvane
