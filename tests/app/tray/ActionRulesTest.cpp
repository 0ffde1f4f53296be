/*
 * Covers the rules behind the tray's actions: where a health action goes, when a confirmed quit
 * yields a process id, which windows belong to a process and where the popover opens. The fakes
 * log calls or answer from a table that the test fills, so no real window is touched. The quit
 * tests make a request, may change the process table or the verdict, and then see what confirm or
 * pending reports.
 */
#include "app/tray/ClientWindows.h"
#include "app/desktop/HealthActions.h"
#include "app/tray/PopoverPlacement.h"
#include "app/tray/ProcessIdentity.h"
#include "app/tray/QuitConfirmation.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orvane {
namespace {

class RecordingDesktop final : public DesktopActions {
public:
    void openActivityMonitor() override { calls.push_back("monitor"); }
    void openURL(const QString& address) override { calls.push_back(address.toStdString()); }
    std::vector<std::string> calls;
};

// Logs each attempt even when it fails, and succeeds only for process ids in withWindows. That
// result decides whether an action goes on to the monitor.
class FakeWindows final : public AppWindows {
public:
    bool activate(int32_t pid) override
    {
        calls.push_back("activate " + std::to_string(pid));
        return withWindows.count(pid) > 0;
    }
    bool closeAll(int32_t pid) override
    {
        calls.push_back("close " + std::to_string(pid));
        return withWindows.count(pid) > 0;
    }
    std::set<int32_t> withWindows;
    std::vector<std::string> calls;
};

class FakeProcesses final : public ProcessLookup {
public:
    std::optional<ProcessIdentity> identify(int32_t pid) const override
    {
        const auto found = table.find(pid);
        return found == table.end() ? std::nullopt : std::optional(found->second);
    }
    std::map<int32_t, ProcessIdentity> table;
};

struct ActionCase {
    HealthAction action;
    std::optional<int32_t> pid;
    std::vector<std::string> windowCalls;
    std::vector<std::string> desktopCalls;
};

class HealthActionsTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(HealthActionsTest, FollowsTheRules)
{
    RecordingDesktop desktop;
    FakeWindows windows;
    // 500 is a process with windows; 600 in the cases below has none.
    windows.withWindows = {500};
    HealthActions(desktop, windows).perform(GetParam().action, GetParam().pid);
    EXPECT_EQ(windows.calls, GetParam().windowCalls);
    EXPECT_EQ(desktop.calls, GetParam().desktopCalls);
}

// Show and quit try the windows first and open the monitor only if that fails, as for 600, or if
// there is no process id. The other actions make no window call, even when openStorage is given
// 500.
INSTANTIATE_TEST_SUITE_P(
    Rules, HealthActionsTest,
    ::testing::Values(
        ActionCase{HealthAction::showProcess, 500, {"activate 500"}, {}},
        ActionCase{HealthAction::showProcess, 600, {"activate 600"}, {"monitor"}},
        ActionCase{HealthAction::showProcess, std::nullopt, {}, {"monitor"}},
        ActionCase{HealthAction::quitProcess, 500, {"close 500"}, {}},
        ActionCase{HealthAction::quitProcess, 600, {"close 600"}, {"monitor"}},
        ActionCase{HealthAction::quitProcess, std::nullopt, {}, {"monitor"}},
        ActionCase{HealthAction::openStorage, 500, {}, {"x-apple.systempreferences:com.apple.settings.Storage"}},
        ActionCase{HealthAction::openBattery, std::nullopt, {}, {"x-apple.systempreferences:com.apple.preference.battery"}},
        ActionCase{HealthAction::openNetwork, std::nullopt, {}, {"x-apple.systempreferences:com.apple.preference.network"}},
        ActionCase{HealthAction::openActivityMonitor, 500, {}, {"monitor"}}));

// The name goes first in reasonArgs, which is where the confirmation gets it from.
ModuleHealth blaming(std::optional<int32_t> pid, std::string name)
{
    return ModuleHealth{Module::cpu, Level::bad, "why.cpu", {std::move(name), "97"},
                        {HealthAction::showProcess, HealthAction::quitProcess}, pid};
}

class QuitConfirmationTest : public ::testing::Test {
protected:
    QuitConfirmationTest() { processes.table = {{4242, {"firefox", 1000}}, {1, {"systemd", 0}}, {77, {"orvane", 1000}}}; }
    // Declared before confirmation, which is built from it and later sees the changes the tests
    // make to its table.
    FakeProcesses processes;
    QuitConfirmation confirmation{processes, 77};
};

TEST_F(QuitConfirmationTest, YesGivesTheSameProcessStillRunning)
{
    ASSERT_TRUE(confirmation.request(blaming(4242, "firefox")));
    EXPECT_EQ(confirmation.name(), "firefox");
    // confirm also ends the request, so one yes gives the id once.
    EXPECT_EQ(confirmation.confirm(), 4242);
    EXPECT_FALSE(confirmation.pending());
}

TEST_F(QuitConfirmationTest, AReusedOrVanishedProcessIdIsNotAsked)
{
    confirmation.request(blaming(4242, "firefox"));
    // The id now belongs to another program, so the name no longer matches.
    processes.table[4242] = {"bash", 1000};
    EXPECT_EQ(confirmation.confirm(), std::nullopt);

    confirmation.request(blaming(4242, "bash"));
    // Same name, but user 0 instead of 1000. The verdict carries no user, so the difference shows
    // only through the lookup.
    processes.table[4242] = {"bash", 0};
    EXPECT_EQ(confirmation.confirm(), std::nullopt);

    confirmation.request(blaming(4242, "bash"));
    processes.table.erase(4242);
    EXPECT_EQ(confirmation.confirm(), std::nullopt);
}

TEST_F(QuitConfirmationTest, NeverInitNorItselfNorTheKernelNorNoProcess)
{
    for (const auto& verdict : {blaming(1, "systemd"), blaming(77, "orvane"), blaming(4242, "kernel"),
                                blaming(std::nullopt, "firefox"), blaming(0, "firefox")}) {
        // request still accepts these; it is confirm that gives no process id.
        ASSERT_TRUE(confirmation.request(verdict));
        EXPECT_EQ(confirmation.confirm(), std::nullopt) << verdict.reasonArgs.front();
    }
}

TEST_F(QuitConfirmationTest, DroppedWhenTheBlamedProcessChangesOrOnClear)
{
    confirmation.request(blaming(4242, "firefox"));
    confirmation.follow(blaming(4242, "firefox"));
    EXPECT_TRUE(confirmation.pending());
    // The name is the same but the id is not, and that is enough to drop the request.
    confirmation.follow(blaming(5000, "firefox"));
    EXPECT_FALSE(confirmation.pending());

    confirmation.request(blaming(4242, "firefox"));
    confirmation.follow(std::nullopt);
    EXPECT_FALSE(confirmation.pending());

    confirmation.request(blaming(4242, "firefox"));
    confirmation.clear();
    EXPECT_EQ(confirmation.confirm(), std::nullopt);
}

TEST_F(QuitConfirmationTest, AVerdictWithoutANameAsksNothing)
{
    auto verdict = blaming(4242, "firefox");
    verdict.reasonArgs.clear();
    EXPECT_FALSE(confirmation.request(verdict));
    EXPECT_FALSE(confirmation.pending());
}

TEST(ProcessIdentityTest, ReadsNameAndRealUserFromAProcessFolder)
{
    // The four numbers are the real, effective, saved and filesystem user ids. 0 is root and a
    // valid answer, kept apart from nullopt, which stands for a missing or unreadable line.
    EXPECT_EQ(parseStatusUid("Name:\tbash\nUmask:\t0022\nUid:\t1000\t1000\t1000\t1000\n"), 1000u);
    EXPECT_EQ(parseStatusUid("Uid:\t0\t0\t0\t0\n"), 0u);
    EXPECT_EQ(parseStatusUid("Name:\tx\n"), std::nullopt);
    EXPECT_EQ(parseStatusUid("Uid:\tabc\n"), std::nullopt);
    const ProcProcessLookup lookup(test::fixtureRoot("procs"));
    EXPECT_EQ(lookup.identify(999999), std::nullopt);
    EXPECT_EQ(lookup.identify(-3), std::nullopt);
}

TEST(ClientWindowsTest, OnlyNormalWindowsOfTheProcessOnThisHost)
{
    // Only 1 and 6 pass for process 500: 2 is not a normal window, 3 is on another host, 4 belongs
    // to another process and 5 gives no id. The host matters because a process id is unique only
    // within one machine.
    const std::vector<ClientWindow> clients{
        {1, 500, "here", true}, {2, 500, "here", false}, {3, 500, "elsewhere", true},
        {4, 501, "here", true}, {5, std::nullopt, "here", true}, {6, 500, "here", true}};
    EXPECT_EQ(windowsOfProcess(clients, 500, "here"), (std::vector<uint32_t>{1, 6}));
    EXPECT_TRUE(windowsOfProcess(clients, 0, "here").empty());
    EXPECT_TRUE(windowsOfProcess(clients, -1, "here").empty());
}

TEST(PopoverPlacementTest, UnderATopIconAboveABottomOneAtThePointerWithoutGeometryAndInsideTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize size(330, 400);
    // QRect's centre rounds down, so an icon 24 wide at 1000 is centred on 1011. Half the width of
    // 330 is taken off and a gap of 4 is left below the icon, giving (846, 36).
    EXPECT_EQ(popoverOrigin(QRect(1000, 0, 24, 32), {}, size, screen), QPoint(1011 - 165, 36));
    EXPECT_EQ(popoverOrigin(QRect(600, 768, 24, 32), {}, size, screen), QPoint(611 - 165, 768 - 4 - 400));
    // Centred on 1274 the popover would run from 1109 to 1439, so it is pushed left to end at
    // 1280.
    EXPECT_EQ(popoverOrigin(QRect(1270, 0, 10, 32), {}, size, screen).x(), 1280 - 330);
    // With no icon geometry the pointer counts as an icon one pixel high, so y is 10 + 1 + 4. x
    // would be -65 and is held at 0.
    EXPECT_EQ(popoverOrigin(QRect(), QPoint(100, 10), size, screen), QPoint(0, 10 + 1 + 4));
    // Below 790 there is no room for a height of 400, so the popover opens above the pointer.
    EXPECT_EQ(popoverOrigin(QRect(), QPoint(700, 790), size, screen).y(), 790 - 4 - 400);
}

} // namespace
} // namespace orvane
