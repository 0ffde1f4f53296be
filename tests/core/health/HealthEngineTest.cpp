/*
 * Checks how the health engine turns a snapshot of readings into one verdict per module. Tests
 * build a snapshot with a made-up date, pass it to evaluate with the set of enabled modules, and
 * compare the level, reason, actions and process id that come back. The processor verdict also
 * depends on timers that the engine keeps between calls and measures by the snapshots' dates, so
 * those tests feed one engine a run of snapshots in time order. Table tests take a new engine for
 * each case so that nothing carries over.
 */
#include "core/format/FormatBytes.h"
#include "core/health/HealthEngine.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

using namespace std::chrono_literals;

const std::set<Module> everyModule{allModules.begin(), allModules.end()};
// A fixed start keeps the timer tests independent of the real clock; only the distances from it
// matter.
const std::chrono::system_clock::time_point start{std::chrono::seconds(1'800'000'000)};

// The cast is needed because a duration in floating-point seconds does not convert implicitly to
// the clock's integer ticks. Fractions survive it, so 29.9 seconds stays just short of 30.
Snapshot dated(double seconds)
{
    return Snapshot(start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                std::chrono::duration<double>(seconds)));
}

Snapshot withLoad(double seconds, double load)
{
    Snapshot snapshot = dated(seconds);
    snapshot.cpu.total = load;
    return snapshot;
}

// An empty result means the engine gave no entry for the module, which is different from an entry
// at the ok level.
std::optional<ModuleHealth> entryFor(const std::vector<ModuleHealth>& verdicts, Module module)
{
    for (const auto& verdict : verdicts)
        if (verdict.module == module)
            return verdict;
    return std::nullopt;
}

// Evaluates with a single module enabled and expects exactly one verdict. If there is none, the
// expectation fails and a default entry is returned, so front() is never called on an empty list
// and the test can go on.
ModuleHealth only(HealthEngine& engine, const Snapshot& snapshot, Module module)
{
    const auto verdicts = engine.evaluate(snapshot, {module});
    EXPECT_EQ(verdicts.size(), 1u);
    return verdicts.empty() ? ModuleHealth{} : verdicts.front();
}

// An entry at the ok level must carry nothing else: a leftover reason, action or process id would
// give the interface something to show for a healthy module.
bool isOkEntry(const ModuleHealth& verdict)
{
    return verdict.level == Level::ok && verdict.reasonKey.empty() && verdict.reasonArgs.empty() &&
           verdict.actions.empty() && !verdict.pid;
}

TEST(Snapshot, DefaultsAreTheZeroReadingsDatedByTheClock)
{
    test::FakeClock clock;
    const Snapshot snapshot(clock);
    EXPECT_EQ(snapshot.date, clock.wallTime);
    EXPECT_EQ(snapshot.cpu, CPUReading{});
    // The load averages start as three zeros, not as an empty list, so code that reads them by
    // position finds all three.
    EXPECT_EQ(snapshot.cpu.loadAvg, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(snapshot.memory.pressure, MemoryPressure::normal);
    EXPECT_TRUE(snapshot.disk.volumes.empty());
    EXPECT_FALSE(snapshot.battery.present);
    EXPECT_FALSE(snapshot.battery.onAC);
    EXPECT_TRUE(snapshot.network.interface.empty());
    EXPECT_FALSE(snapshot.sensors.cpuTemp);
    EXPECT_EQ(snapshot.sensors.thermal, ThermalLevel::nominal);
    EXPECT_FALSE(snapshot.topApp);
}

TEST(Snapshot, DefaultIsDatedByTheSystemClock)
{
    // The exact time of construction cannot be known, so it is enclosed between two readings of
    // the same clock.
    const auto before = std::chrono::system_clock::now();
    const Snapshot snapshot;
    EXPECT_GE(snapshot.date, before);
    EXPECT_LE(snapshot.date, std::chrono::system_clock::now());
}

// The level at each position of expected is the one due right after the step at the same position,
// so both lists need the same length.
struct LoadRun {
    const char* name;
    Thresholds thresholds;
    std::vector<std::pair<double, double>> steps; // seconds after the start, total load
    std::vector<Level> expected;
};

// With no waiting time, a very high load is bad on the first snapshot. Tests that only care about
// the reason set the same threshold to avoid feeding a whole minute of load.
Thresholds immediateBad()
{
    Thresholds thresholds;
    thresholds.cpuBadSec = 0;
    return thresholds;
}

const double nan = std::numeric_limits<double>::quiet_NaN();
// The 64-bit type matters, since a thousand times this value does not fit in 32 bits.
constexpr int64_t giga = 1'000'000'000;
constexpr int64_t tera = 1000 * giga;

TEST(HealthEngine, ProcessorVerdictNeedsTheLoadToLast)
{
    // Two timers run side by side: with the default thresholds, a load from 0.8 up must last 30 s
    // to warn and one from 0.95 up must last 60 s to be bad. Take the dip to 0.9 at 30 s: the warn
    // timer keeps running from 0, but the bad timer starts again at 60 s, so 90 s still warns and
    // 120 s is bad. A dip to 0.5, or a load that is not a number, restarts both.
    const std::vector<LoadRun> runs{
        {"warn at 30 s, bad at 60 s", {}, {{0, 0.96}, {30, 0.96}, {60, 0.96}}, {Level::ok, Level::warn, Level::bad}},
        {"just short of the wait", {}, {{0, 0.96}, {29.9, 0.96}, {59.9, 0.96}}, {Level::ok, Level::ok, Level::warn}},
        {"a dip restarts both timers",
         {},
         {{0, 0.96}, {30, 0.5}, {60, 0.96}, {90, 0.96}, {120, 0.96}},
         {Level::ok, Level::ok, Level::ok, Level::warn, Level::bad}},
        {"a dip below bad only restarts the bad timer",
         {},
         {{0, 0.96}, {30, 0.9}, {60, 0.96}, {90, 0.96}, {120, 0.96}},
         {Level::ok, Level::warn, Level::warn, Level::warn, Level::bad}},
        {"exactly cpuWarn counts as high", {}, {{0, 0.8}, {30, 0.8}, {90, 0.8}}, {Level::ok, Level::warn, Level::warn}},
        {"just below cpuWarn never warns", {}, {{0, 0.79}, {30, 0.79}, {90, 0.79}}, {Level::ok, Level::ok, Level::ok}},
        {"exactly cpuBad counts as very high", {}, {{0, 0.95}, {60, 0.95}}, {Level::ok, Level::bad}},
        {"a load that is not a number resets", {}, {{0, 0.96}, {30, nan}, {60, 0.96}}, {Level::ok, Level::ok, Level::ok}},
        {"cpuBadSec 0 is bad at once", immediateBad(), {{0, 0.95}, {1, 0.5}}, {Level::bad, Level::ok}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // The timers live in the engine, so each run needs a new one or it would inherit the load
        // of the run before.
        HealthEngine engine;
        engine.thresholds = run.thresholds;
        for (size_t i = 0; i < run.steps.size(); ++i) {
            const auto verdict = only(engine, withLoad(run.steps[i].first, run.steps[i].second), Module::cpu);
            EXPECT_EQ(verdict.level, run.expected[i]) << "step " << i;
        }
    }
}

TEST(HealthEngine, TimersRunWhileTheProcessorModuleIsOff)
{
    HealthEngine engine;
    // The processor module is left out here and the set is empty at 30 s, yet both calls must
    // record the load. At 40 s the warning is due only because the timer started at 0; had it
    // started with the module's first own verdict, the level would still be ok.
    const auto withoutCpu = engine.evaluate(withLoad(0, 0.9), {Module::memory, Module::network});
    EXPECT_EQ(withoutCpu.size(), 2u);
    EXPECT_FALSE(entryFor(withoutCpu, Module::cpu));
    EXPECT_TRUE(engine.evaluate(withLoad(30, 0.9), {}).empty());
    EXPECT_EQ(only(engine, withLoad(40, 0.9), Module::cpu).level, Level::warn);
}

TEST(HealthEngine, NewThresholdsKeepTheTimers)
{
    HealthEngine engine;
    only(engine, withLoad(0, 0.96), Module::cpu);
    // The shorter wait is set after the timer has started. At 10 s it is already fulfilled, which
    // would not be so if a change of thresholds restarted the count.
    engine.thresholds.cpuWarnSec = 10;
    EXPECT_EQ(only(engine, withLoad(10, 0.96), Module::cpu).level, Level::warn);
}

TEST(HealthEngine, ProcessorReasonNamesTheTopProcess)
{
    struct Case {
        std::optional<ProcInfo> top;
        std::vector<std::string> args;
    };
    // The second argument is the process's load times 100, rounded to a whole number: 0.125 gives
    // 12.5 and is written 13. A load that is not a number is written as 0, and without a top
    // process a dash stands in for the name.
    const std::vector<Case> cases{
        {ProcInfo{4242, "Builder", 1.5, 0}, {"Builder", "150"}},
        {ProcInfo{7, "Player", 0.125, 0}, {"Player", "13"}},
        {ProcInfo{8, "Idle", 0.0, 0}, {"Idle", "0"}},
        {ProcInfo{9, "Broken", nan, 0}, {"Broken", "0"}},
        {std::nullopt, {"—", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        HealthEngine engine;
        engine.thresholds.cpuBadSec = 0;
        Snapshot snapshot = withLoad(0, 1.0);
        snapshot.topApp = c.top;
        const auto verdict = only(engine, snapshot, Module::cpu);
        EXPECT_EQ(verdict.level, Level::bad);
        EXPECT_EQ(verdict.reasonKey, "why.cpu");
        EXPECT_EQ(verdict.reasonArgs, c.args);
        EXPECT_EQ(verdict.actions, (std::vector{HealthAction::showProcess, HealthAction::quitProcess}));
        // The process id comes along whenever there is a top process, even one with no load, so
        // that the actions have a target.
        EXPECT_EQ(verdict.pid, c.top ? std::optional<int32_t>(c.top->pid) : std::nullopt);
    }
}

TEST(HealthEngine, MemoryFollowsThePressure)
{
    const std::vector<std::tuple<MemoryPressure, Level, std::string>> cases{
        {MemoryPressure::normal, Level::ok, ""},
        {MemoryPressure::warning, Level::warn, "why.memory.warn"},
        {MemoryPressure::critical, Level::bad, "why.memory.bad"},
    };
    // A single snapshot decides each case: memory has no waiting time as the processor has.
    for (const auto& [pressure, level, key] : cases) {
        HealthEngine engine;
        Snapshot snapshot = dated(0);
        snapshot.memory.pressure = pressure;
        const auto verdict = only(engine, snapshot, Module::memory);
        EXPECT_EQ(verdict.level, level);
        EXPECT_EQ(verdict.reasonKey, key);
        EXPECT_TRUE(verdict.reasonArgs.empty());
        EXPECT_EQ(verdict.actions, level == Level::ok ? std::vector<HealthAction>{}
                                                      : std::vector{HealthAction::openActivityMonitor});
        EXPECT_FALSE(verdict.pid);
    }
}

Snapshot withVolumes(std::vector<VolumeInfo> volumes)
{
    Snapshot snapshot = dated(0);
    snapshot.disk.volumes = std::move(volumes);
    return snapshot;
}

TEST(HealthEngine, DiskJudgesTheStartupVolume)
{
    // Both limits are exact binary fractions, so the boundary cases are not blurred by rounding.
    // With 250 of 1000 GB free the used share is exactly 0.75 and warns; one more free byte puts
    // it below.
    Thresholds thresholds;
    thresholds.diskWarn = 0.75;
    thresholds.diskBad = 0.875;
    struct Case {
        const char* name;
        std::vector<VolumeInfo> volumes;
        Level level;
    };
    // A volume with the boot mark is judged wherever it stands in the list, and the first one is
    // used when none has it. In the boot row the first volume is entirely free, so judging it by
    // mistake would give ok. A total of 0 must not lead to a division by zero.
    const std::vector<Case> cases{
        {"below warn", {{"Root", "/", tera, 250 * giga + 1, true}}, Level::ok},
        {"exactly warn", {{"Root", "/", tera, 250 * giga, true}}, Level::warn},
        {"exactly bad", {{"Root", "/", tera, 125 * giga, true}}, Level::bad},
        {"total 0 counts as empty", {{"Root", "/", 0, 0, true}}, Level::ok},
        {"the boot volume, not the first", {{"Data", "/data", tera, tera, false}, {"Root", "/", tera, 125 * giga, true}},
         Level::bad},
        {"the first volume without a boot mark", {{"Full", "/a", tera, giga, false}, {"Empty", "/b", tera, tera, false}},
         Level::bad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HealthEngine engine;
        engine.thresholds = thresholds;
        const auto verdict = only(engine, withVolumes(c.volumes), Module::disk);
        EXPECT_EQ(verdict.level, c.level);
        if (c.level == Level::ok) {
            EXPECT_TRUE(isOkEntry(verdict));
            continue;
        }
        EXPECT_EQ(verdict.reasonKey, "why.disk");
        EXPECT_EQ(verdict.actions, std::vector{HealthAction::openStorage});
        EXPECT_FALSE(verdict.pid);
    }
}

TEST(HealthEngine, DiskReasonIsTheFreeSpaceInTheCurrentLanguage)
{
    HealthEngine engine;
    for (const int64_t free : {int64_t{1'500'000'000}, int64_t{0}, int64_t{512}}) {
        // At most 1.5 GB of 500 GB is free in each round, so the volume is over 99 percent full
        // and a reason is always given.
        const Snapshot snapshot = withVolumes({{"Root", "/", 500'000'000'000, free, true}});
        for (const bool russian : {false, true}) {
            // The same snapshot goes through the same engine in both languages, so the text has to
            // be formed anew at each evaluation and not kept from the last one.
            formatRU = russian;
            EXPECT_EQ(only(engine, snapshot, Module::disk).reasonArgs, std::vector{formatBytes(free)});
        }
    }
    // No fixture restores the switch here, so it is turned off by hand for the tests that follow
    // in the process.
    formatRU = false;
}

TEST(HealthEngine, NoVolumesGiveNoDiskEntry)
{
    HealthEngine engine;
    // Without a volume there is nothing to judge, so the module is left out even though it is
    // enabled, and not reported as ok.
    EXPECT_FALSE(entryFor(engine.evaluate(dated(0), everyModule), Module::disk));
}

TEST(HealthEngine, BatteryCountsOnlyOffMainsPower)
{
    struct Case {
        bool onAC;
        bool charging;
        double percent;
        Level level;
        std::string arg;
    };
    // The charge is a fraction and both limits are exclusive: 0.20 is still ok and 0.10 still only
    // warns. The level is taken from the unrounded value, so 0.095 is bad although its text rounds
    // to 10. Mains power silences the verdict, but the charging flag alone does not, as the last
    // row shows.
    const std::vector<Case> cases{
        {false, false, 0.20, Level::ok, ""},    {false, false, 0.19, Level::warn, "19"},
        {false, false, 0.10, Level::warn, "10"}, {false, false, 0.095, Level::bad, "10"},
        {false, false, 0.05, Level::bad, "5"},  {true, false, 0.05, Level::ok, ""},
        {true, true, 0.01, Level::ok, ""},      {false, true, 0.05, Level::bad, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        HealthEngine engine;
        Snapshot snapshot = dated(0);
        snapshot.battery.present = true;
        snapshot.battery.onAC = c.onAC;
        snapshot.battery.charging = c.charging;
        snapshot.battery.percent = c.percent;
        const auto verdict = only(engine, snapshot, Module::battery);
        EXPECT_EQ(verdict.level, c.level);
        if (c.level == Level::ok) {
            EXPECT_TRUE(isOkEntry(verdict));
            continue;
        }
        EXPECT_EQ(verdict.reasonKey, "why.battery");
        EXPECT_EQ(verdict.reasonArgs, std::vector{c.arg});
        EXPECT_EQ(verdict.actions, std::vector{HealthAction::openBattery});
    }
}

TEST(HealthEngine, NoBatteryGivesNoBatteryEntry)
{
    HealthEngine engine;
    Snapshot snapshot = dated(0);
    // The charge is set low on purpose: if the engine looked at it without first checking that a
    // battery is present, an entry would appear.
    snapshot.battery.percent = 0.01;
    EXPECT_FALSE(entryFor(engine.evaluate(snapshot, everyModule), Module::battery));
}

TEST(HealthEngine, NetworkWarnsWithoutAPrimaryInterface)
{
    HealthEngine engine;
    Snapshot snapshot = dated(0);
    const auto offline = only(engine, snapshot, Module::network);
    // The whole entry is compared, so an unexpected argument or process id would fail as well.
    EXPECT_EQ(offline, (ModuleHealth{Module::network, Level::warn, "why.network", {}, {HealthAction::openNetwork}, {}}));
    snapshot.network.interface = "eth0";
    // The same engine goes back to ok with the next snapshot, so the network verdict keeps no
    // memory of having been offline.
    EXPECT_TRUE(isOkEntry(only(engine, snapshot, Module::network)));
}

TEST(HealthEngine, SensorsFollowTheThermalLevel)
{
    // The table holds raw integers so that it can go past the levels the tests name: anything from
    // 3 up is bad, and a negative value is ok instead of raising a false alarm.
    const std::vector<std::pair<int, Level>> cases{
        {0, Level::ok}, {1, Level::ok}, {2, Level::warn}, {3, Level::bad}, {4, Level::bad}, {-1, Level::ok}};
    for (const auto& [thermal, level] : cases) {
        // The top process must not influence the level; it only supplies the process id.
        for (const bool withTop : {false, true}) {
            SCOPED_TRACE(thermal);
            HealthEngine engine;
            Snapshot snapshot = dated(0);
            snapshot.sensors.thermal = static_cast<ThermalLevel>(thermal);
            if (withTop)
                snapshot.topApp = ProcInfo{31, "Renderer", 2.0, 0};
            const auto verdict = only(engine, snapshot, Module::sensors);
            EXPECT_EQ(verdict.level, level);
            if (level == Level::ok) {
                EXPECT_TRUE(isOkEntry(verdict));
                continue;
            }
            EXPECT_EQ(verdict.reasonKey, "why.thermal");
            EXPECT_TRUE(verdict.reasonArgs.empty());
            // The action is offered even when there is no top process and the process id is
            // therefore empty.
            EXPECT_EQ(verdict.actions, std::vector{HealthAction::showProcess});
            EXPECT_EQ(verdict.pid, withTop ? std::optional<int32_t>(31) : std::nullopt);
        }
    }
}

TEST(HealthEngine, VerdictsComeInModuleOrderForTheEnabledModules)
{
    // The snapshot gives every module a reason to complain; the network does so by its default, an
    // empty interface name.
    Snapshot snapshot = withLoad(0, 1.0);
    snapshot.memory.pressure = MemoryPressure::critical;
    snapshot.disk.volumes = {{"Root", "/", 100 * giga, giga, true}};
    // The battery is present at 5 percent, neither on mains power nor charging, which makes it
    // bad.
    snapshot.battery = BatteryReading{true, 0.05, false, false, {}, {}, {}, {}, {}};
    snapshot.sensors.thermal = ThermalLevel::critical;
    snapshot.topApp = ProcInfo{5, "Hog", 0.99, 0};

    HealthEngine engine;
    engine.thresholds.cpuBadSec = 0;
    std::vector<Module> order;
    for (const auto& verdict : engine.evaluate(snapshot, everyModule))
        order.push_back(verdict.module);
    // The order follows allModules and not the severity, although the network only warns while
    // others are bad.
    EXPECT_EQ(order, std::vector<Module>(allModules.begin(), allModules.end()));

    order.clear();
    // The modules are named out of order here, and the verdicts must still come in the fixed order
    // with the modules left out skipped.
    for (const auto& verdict : engine.evaluate(snapshot, {Module::sensors, Module::disk, Module::cpu}))
        order.push_back(verdict.module);
    EXPECT_EQ(order, (std::vector{Module::cpu, Module::disk, Module::sensors}));

    // Several modules are bad at once, and the tie goes to the first of them in module order.
    EXPECT_EQ(worst(engine.evaluate(snapshot, everyModule))->module, Module::cpu);
}

} // namespace
} // namespace orvane
