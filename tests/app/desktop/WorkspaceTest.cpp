/*
 * Checks which programs are opened for the system monitor, the settings panes and other addresses
 * on each desktop. The first tests pin the preference lists, which are pure functions of the
 * desktop names. The rest build a Workspace over a temporary tree of desktop entries and programs,
 * with a fake launcher that records each attempt and starts only what is listed as installed. The
 * attempts therefore show both what was chosen and what was passed over.
 */
#include "app/desktop/DesktopChoices.h"
#include "app/desktop/DesktopEntry.h"
#include "app/desktop/Workspace.h"

#include "app/desktop/FakeLauncher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using Commands = std::vector<Arguments>;

TEST(SystemMonitorIds, TheCurrentDesktopsComeFirst)
{
    // KDE's own two ids move to the front and the others follow in their usual order.
    const auto kde = systemMonitorIds({"KDE"});
    EXPECT_EQ(Arguments(kde.begin(), kde.begin() + 4),
              (Arguments{"org.kde.plasma-systemmonitor", "org.kde.ksysguard", "org.gnome.SystemMonitor",
                         "gnome-system-monitor"}));
    EXPECT_EQ(systemMonitorIds({"ubuntu", "GNOME"}).front(), "org.gnome.SystemMonitor");
    EXPECT_EQ(systemMonitorIds({"X-Cinnamon"}).front(), "org.gnome.SystemMonitor");
    EXPECT_EQ(systemMonitorIds({"XFCE"}).front(), "org.xfce.taskmanager");
    EXPECT_EQ(systemMonitorIds({"MATE"}).front(), "mate-system-monitor");
    EXPECT_EQ(systemMonitorIds({"LXQt"}).front(), "qps");
    // The names match whatever their case, and the desktops count in the order given: LXQt adds
    // only qps at index 0, so KDE's first id lands at 1.
    EXPECT_EQ(systemMonitorIds({"lxqt", "kde"}).at(1), "org.kde.plasma-systemmonitor");

    const Arguments everyone{"org.gnome.SystemMonitor", "gnome-system-monitor", "org.kde.plasma-systemmonitor",
                             "org.kde.ksysguard", "org.xfce.taskmanager", "xfce4-taskmanager",
                             "mate-system-monitor", "qps", "htop", "btop"};
    EXPECT_EQ(systemMonitorIds({}), everyone);
    // An unknown desktop gets the same list as none at all.
    EXPECT_EQ(systemMonitorIds({"sway"}), everyone);
    // An id that moves to the front must leave its old place, so the length stays at ten.
    EXPECT_EQ(systemMonitorIds({"KDE"}).size(), everyone.size()) << "no id twice";
}

TEST(SettingsPanes, TheThreeAddressesAreKnownAndNothingElse)
{
    EXPECT_EQ(settingsPaneOf(storagePaneURL), SettingsPane::storage);
    EXPECT_EQ(settingsPaneOf(batteryPaneURL), SettingsPane::battery);
    EXPECT_EQ(settingsPaneOf(networkPaneURL), SettingsPane::network);
    // nullopt marks an address that is no pane.
    EXPECT_EQ(settingsPaneOf("https://example.org/"), std::nullopt);
}

TEST(PanelCommands, FollowTheDesktop)
{
    // Only the first command is pinned in these checks.
    EXPECT_EQ(panelCommands(SettingsPane::battery, {"GNOME"}).front(), (Arguments{"gnome-control-center", "power"}));
    EXPECT_EQ(panelCommands(SettingsPane::battery, {"KDE"}).front(),
              (Arguments{"systemsettings", "kcm_powerdevilprofilesconfig"}));
    EXPECT_EQ(panelCommands(SettingsPane::battery, {"XFCE"}).front(), Arguments{"xfce4-power-manager-settings"});
    EXPECT_EQ(panelCommands(SettingsPane::battery, {"MATE"}).front(), Arguments{"mate-power-preferences"});
    EXPECT_EQ(panelCommands(SettingsPane::network, {"GNOME"}).front(), (Arguments{"gnome-control-center", "network"}));
    EXPECT_EQ(panelCommands(SettingsPane::network, {"KDE"}).front(),
              (Arguments{"systemsettings", "kcm_networkmanagement"}));
    EXPECT_EQ(panelCommands(SettingsPane::network, {"XFCE"}).front(), Arguments{"nm-connection-editor"});
    // The desktop only swaps the first two; qdirstat stays last.
    EXPECT_EQ(storageAnalyserIds({"KDE"}), (Arguments{"org.kde.filelight", "org.gnome.baobab", "qdirstat"}));
    EXPECT_EQ(storageAnalyserIds({}), (Arguments{"org.gnome.baobab", "org.kde.filelight", "qdirstat"}));
}

// "home" is the user's data folder, "usr" the system one and "bin" the program search path, all
// inside the temporary directory, so the result does not depend on what the machine has installed.
class WorkspaceTest : public testing::Test {
protected:
    fs::path at(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }

    // Type and Name are written first, so a test passes only the keys it is about. The id is the
    // file name without ".desktop".
    void entry(const std::string& folder, const std::string& id, const std::string& body)
    {
        fs::create_directories(at(folder));
        std::ofstream(at(folder) / (id + ".desktop")) << "[Desktop Entry]\nType=Application\nName=" << id << "\n"
                                                     << body;
    }

    // Puts an executable file on the search path. TryExec and the terminal are looked up there,
    // while whether a launch succeeds depends on launcher.installed alone; a test may need both.
    void program(const std::string& name)
    {
        fs::create_directories(at("bin"));
        std::ofstream(at("bin") / name) << "#!/bin/sh\n";
        fs::permissions(at("bin") / name, fs::perms::owner_all);
    }

    // The Workspace uses the fixture's launcher, so attempts from several workspaces pile up in
    // one list until a test clears it.
    Workspace workspace(std::vector<std::string> desktops)
    {
        XdgEnvironment environment;
        environment.currentDesktops = std::move(desktops);
        environment.dataHome = at("home");
        environment.dataDirs = {at("usr")};
        environment.searchPath = {at("bin")};
        return Workspace(environment, launcher);
    }

    QTemporaryDir dir;
    test::FakeLauncher launcher;
};

TEST_F(WorkspaceTest, OpensTheDesktopsOwnMonitorWithItsArguments)
{
    entry("usr/applications", "org.gnome.SystemMonitor", "Exec=gnome-system-monitor %U\n");
    entry("usr/applications", "org.kde.plasma-systemmonitor", "Exec=plasma-systemmonitor --page \"Overview\"\n");
    launcher.installed = {"gnome-system-monitor", "plasma-systemmonitor"};

    // Both monitors are installed, so only the desktop decides. The quotes around Overview are
    // gone by the time the launcher sees it, and the %U of the other entry leaves no argument.
    workspace({"KDE"}).openActivityMonitor();
    ASSERT_EQ(launcher.attempts.size(), 1u);
    EXPECT_EQ(launcher.attempts[0], (Arguments{"plasma-systemmonitor", "--page", "Overview"}));

    launcher.attempts.clear();
    workspace({"GNOME"}).openActivityMonitor();
    EXPECT_EQ(launcher.attempts, Commands{{"gnome-system-monitor"}});
}

TEST_F(WorkspaceTest, SkipsHiddenEntriesMissingTryExecProgramsAndBrokenExecLines)
{
    // Every candidate but the last fails for its own reason. The hidden entry in the user's folder
    // masks the visible one in "usr"; gnome-system-monitor names a TryExec program missing from
    // "bin"; the Plasma entry has a bare semicolon.
    entry("home/applications", "org.gnome.SystemMonitor", "Exec=gnome-system-monitor\nHidden=true\n");
    entry("usr/applications", "org.gnome.SystemMonitor", "Exec=gnome-system-monitor\n");
    entry("usr/applications", "gnome-system-monitor", "Exec=gnome-system-monitor\nTryExec=gnome-system-monitor\n");
    entry("usr/applications", "org.kde.plasma-systemmonitor", "Exec=plasma-systemmonitor; reboot\n");
    entry("usr/applications", "org.kde.ksysguard", "Exec=ksysguard\nTryExec=ksysguard\n");
    program("ksysguard");
    launcher.installed = {"gnome-system-monitor", "plasma-systemmonitor", "ksysguard"};

    workspace({"GNOME"}).openActivityMonitor();
    // The launcher would have started any of them, so a single attempt shows that the others were
    // dropped before launching.
    EXPECT_EQ(launcher.attempts, Commands{{"ksysguard"}});
}

TEST_F(WorkspaceTest, AnEntryFarLargerThanAnyIsNoEntry)
{
    // A valid entry with a comment that takes it past the bound: read whole, it would cost its
    // size in memory on the thread that draws the windows.
    entry("usr/applications", "org.gnome.SystemMonitor",
          "Exec=gnome-system-monitor\n#" + std::string(largestDesktopEntry, 'x') + "\n");
    // The program could start, so an empty list of attempts can only come from the entry being
    // turned down.
    launcher.installed = {"gnome-system-monitor"};

    workspace({"GNOME"}).openActivityMonitor();
    EXPECT_EQ(launcher.attempts, Commands{});
}

TEST_F(WorkspaceTest, ATerminalMonitorRunsInTheTerminalOrNotAtAll)
{
    entry("usr/applications", "htop", "Exec=htop\nTerminal=true\n");
    launcher.installed = {"htop"};
    workspace({}).openActivityMonitor();
    EXPECT_TRUE(launcher.attempts.empty()) << "no terminal is installed";

    program("x-terminal-emulator");
    // The terminal is started by the full path found on the search path, so the fake must know it
    // by that path and not by its bare name.
    launcher.installed.insert((at("bin") / "x-terminal-emulator").string());
    workspace({}).openActivityMonitor();
    EXPECT_EQ(launcher.attempts, (Commands{{(at("bin") / "x-terminal-emulator").string(), "-e", "htop"}}));
}

TEST_F(WorkspaceTest, NoMonitorAtAllDoesNothing)
{
    // Without entries no well-known program name is tried on its own either.
    workspace({"GNOME"}).openActivityMonitor();
    EXPECT_TRUE(launcher.attempts.empty());
}

TEST_F(WorkspaceTest, ThePaneAddressesOpenTheDesktopsPanels)
{
    launcher.installed = {"gnome-control-center", "systemsettings", "nm-connection-editor"};
    // The first command for each desktop is installed, so one attempt is recorded per address and
    // no second choice shows up.
    workspace({"GNOME"}).openURL(std::string(batteryPaneURL));
    workspace({"KDE"}).openURL(std::string(networkPaneURL));
    workspace({"XFCE"}).openURL(std::string(networkPaneURL));
    EXPECT_EQ(launcher.attempts, (Commands{{"gnome-control-center", "power"},
                                           {"systemsettings", "kcm_networkmanagement"},
                                           {"nm-connection-editor"}}));

    launcher.attempts.clear();
    // Storage is opened through a desktop entry, not a fixed command, so the entry must exist and
    // its Exec line decides the program.
    entry("usr/applications", "org.gnome.baobab", "Exec=baobab %U\n");
    launcher.installed = {"baobab"};
    workspace({"GNOME"}).openURL(std::string(storagePaneURL));
    EXPECT_EQ(launcher.attempts, Commands{{"baobab"}});
}

TEST_F(WorkspaceTest, OtherAddressesGoToTheDefaultOpener)
{
    // xdg-open is missing here, so its attempt fails and gio comes next; both are recorded.
    launcher.installed = {"gio"};
    workspace({}).openURL("https://example.org/a?q=1");
    EXPECT_EQ(launcher.attempts, (Commands{{"xdg-open", "https://example.org/a?q=1"},
                                           {"gio", "open", "https://example.org/a?q=1"}}));
}

TEST_F(WorkspaceTest, TextThatIsNoAddressDoesNothing)
{
    launcher.installed = {"xdg-open"};
    // "--help" would reach the opener as an option. The last two look like addresses but have an
    // unclosed bracket and a space. xdg-open would start, so no attempt means the text was refused
    // first.
    for (const char* text : {"", "--help", "no address", "http://[::1", "https://example.org/a b"})
        workspace({}).openURL(text);
    EXPECT_TRUE(launcher.attempts.empty());
}

} // namespace
} // namespace orvane
