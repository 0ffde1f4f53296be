/*
 * Switches starting at login on and off through an autostart entry and checks the files that
 * result. Each call of item() builds a new LoginItem over folders in a temporary directory, so
 * what one call did reaches the next only through those files. The later tests cover entries that
 * must be overridden, left untouched or read as off, and programs that must not be registered.
 */
#include "app/desktop/LoginItem.h"

#include "app/desktop/DesktopEntry.h"
#include "app/desktop/ExecLine.h"
#include "core/linux/ReadFile.h"
#include "../settings/StoreObstacles.h"
#include "support/HeardDiagnostics.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

class LoginItemTest : public testing::Test {
protected:
    fs::path at(const std::string& name) const { return fs::path(dir.path().toStdString()) / name; }
    fs::path userEntry() const { return at("config/autostart/org.orvane.Orvane.desktop"); }

    // The default path contains a space, so an entry written for it is only right if its Exec line
    // is quoted. "config" plays the user's configuration folder and "xdg" a system-wide one.
    LoginItem item(fs::path executable = "/opt/Orvane Apps/bin/orvane") const
    {
        XdgEnvironment environment;
        environment.configHome = at("config");
        environment.configDirs = {at("xdg")};
        return LoginItem(environment, std::move(executable));
    }

    // value() throws when the entry is absent or cannot be parsed, which fails the test instead of
    // comparing against an empty entry.
    DesktopEntry written() const { return parseDesktopEntry(sys::readFile(userEntry()).value_or("")).value(); }

    QTemporaryDir dir;
};

TEST_F(LoginItemTest, RegisteringWritesAnAutostartEntryThatRunsThisProgram)
{
    EXPECT_FALSE(item().isEnabled());
    ASSERT_TRUE(item().setEnabled(true));
    const auto entry = written();
    EXPECT_EQ(entry.type, "Application");
    EXPECT_EQ(entry.name, "Orvane");
    EXPECT_TRUE(entry.autostartEnabled);
    EXPECT_EQ(parseExec(entry.exec, {}), std::vector<std::string>{"/opt/Orvane Apps/bin/orvane"});
    // The raw text is checked besides the parsed one, since a mistake shared by the writer and the
    // parser would cancel out.
    EXPECT_NE(sys::readFile(userEntry())->find("Exec=\"/opt/Orvane Apps/bin/orvane\""), std::string::npos);
    EXPECT_TRUE(item().isEnabled());
}

TEST_F(LoginItemTest, UnregisteringRemovesTheEntryAndSucceedsWhenThereIsNone)
{
    ASSERT_TRUE(item().setEnabled(true));
    EXPECT_TRUE(item().setEnabled(false));
    EXPECT_FALSE(fs::exists(userEntry()));
    EXPECT_FALSE(item().isEnabled());
    // Switching off what is already off succeeds, because the wanted state holds.
    EXPECT_TRUE(item().setEnabled(false));
}

TEST_F(LoginItemTest, ASystemWideEntryIsOverriddenNotDeleted)
{
    fs::create_directories(at("xdg/autostart"));
    std::ofstream(at("xdg/autostart/org.orvane.Orvane.desktop")) << "[Desktop Entry]\nType=Application\nExec=orvane\n";
    EXPECT_TRUE(item().isEnabled());

    // Deleting the user's entry would not help here, as the system-wide one would still count. A
    // user entry of the same file name with Hidden=true masks it instead.
    ASSERT_TRUE(item().setEnabled(false));
    EXPECT_TRUE(written().hidden);
    EXPECT_TRUE(fs::exists(at("xdg/autostart/org.orvane.Orvane.desktop")));
    EXPECT_FALSE(item().isEnabled());

    // Switching on again has to replace the mask, or the entry would stay hidden.
    ASSERT_TRUE(item().setEnabled(true));
    EXPECT_FALSE(written().hidden);
    EXPECT_TRUE(item().isEnabled());
}

TEST_F(LoginItemTest, AnEntrySwitchedOffByTheDesktopReadsAsOff)
{
    fs::create_directories(userEntry().parent_path());
    // Hidden is not set, so this key alone has to switch the entry off.
    std::ofstream(userEntry()) << "[Desktop Entry]\nType=Application\nExec=orvane\nX-GNOME-Autostart-enabled=false\n";
    EXPECT_FALSE(item().isEnabled());
}

TEST_F(LoginItemTest, AnUnwritableAutostartFolderFails)
{
    // Tests run as root, so a file where the folder belongs stands for an unwritable place.
    fs::create_directories(at("config"));
    std::ofstream(at("config/autostart")) << "not a folder";
    // No folder can be made where a plain file stands, so the write fails and must be reported as
    // a failure.
    EXPECT_FALSE(item().setEnabled(true));
    EXPECT_FALSE(item().isEnabled());
}

TEST_F(LoginItemTest, AnEntryThatIsNoPlainFileOrIsTooLargeReadsAsOffWithoutWaitingAndIsSaidOnce)
{
    for (const auto& obstacle : test::storeObstacles()) {
        SCOPED_TRACE(obstacle.what);
        XdgEnvironment environment;
        // Each obstacle gets a configuration folder of its own, so what one leaves behind cannot
        // affect the next.
        environment.configHome = at(obstacle.what);
        const fs::path entry = environment.configHome / "autostart/org.orvane.Orvane.desktop";
        fs::create_directories(entry.parent_path());
        obstacle.place(entry);
        const LoginItem item(environment, "/usr/bin/orvane");
        // Listening starts before the first read and lasts over both, so a count of one shows that
        // the second read stayed quiet.
        test::HeardDiagnostics log;
        EXPECT_FALSE(item.isEnabled());
        EXPECT_FALSE(item.isEnabled());
        EXPECT_EQ(log.count(diag::Area::desktop, diag::Severity::warning, entry.string() + " cannot be read"), 1u);
    }
}

TEST_F(LoginItemTest, RunningAsRootInAnotherUsersHomeTheEntryIsReadButNeitherRemovedNorWritten)
{
    fs::create_directories(userEntry().parent_path());
    const std::string entry = "[Desktop Entry]\nType=Application\nExec=orvane\n";
    std::ofstream(userEntry()) << entry;
    XdgEnvironment environment;
    environment.configHome = at("config");
    // The last argument makes the item see itself as root in a home that belongs to another user.
    const LoginItem asRoot(environment, "/usr/bin/orvane", test::rootFindingAnotherUsers(at("config")));
    EXPECT_TRUE(asRoot.isEnabled());
    // asRoot is const, so each change is tried on a copy.
    EXPECT_FALSE(LoginItem(asRoot).setEnabled(false));
    EXPECT_FALSE(LoginItem(asRoot).setEnabled(true));
    // Comparing the whole text also catches an entry that was rewritten or hidden rather than
    // removed.
    EXPECT_EQ(sys::readFile(userEntry()), entry);
}

TEST_F(LoginItemTest, AProgramRunFromATemporaryPlaceCannotBeRegistered)
{
    // The places are a mount below /tmp, /var/tmp, a relative path, and a path with the suffix
    // Linux adds to the link of a running program whose file is gone. None can be relied on to
    // exist at the next login.
    for (const char* executable : {"/tmp/.mount_OrvaneX/usr/bin/orvane", "/var/tmp/orvane", "orvane",
                                   "/usr/bin/orvane (deleted)"}) {
        EXPECT_FALSE(item(executable).setEnabled(true)) << executable;
        EXPECT_FALSE(fs::exists(userEntry()));
    }
}

} // namespace
} // namespace orvane
