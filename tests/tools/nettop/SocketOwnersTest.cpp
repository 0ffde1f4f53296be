#include "tools/nettop/SocketOwners.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace orvane::nettop {
namespace {

TEST(SocketOwners, parsesOnlySocketLinks)
{
    const std::vector<std::pair<std::string, std::optional<uint64_t>>> cases = {
        {"socket:[12345]", 12345},
        {"socket:[0]", 0},
        {"socket:[]", std::nullopt},
        {"socket:[12a]", std::nullopt},
        {"socket:[-1]", std::nullopt},
        {"socket:[99999999999999999999]", std::nullopt},
        {"pipe:[12345]", std::nullopt},
        {"anon_inode:[eventfd]", std::nullopt},
        {"/dev/null", std::nullopt},
        {"socket:[12345", std::nullopt},
    };
    for (const auto& [link, inode] : cases)
        EXPECT_EQ(parseSocketLink(link), inode) << link;
}

class SocketOwnersTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = std::filesystem::temp_directory_path() / ("orvane-owners-" + std::to_string(::getpid()));
        std::filesystem::remove_all(base);
        link(900, 3, "socket:[500]");
        link(900, 4, "pipe:[7]");
        link(120, 5, "socket:[500]"); // inherited by a lower pid
        link(120, 6, "socket:[501]");
        link(1000, 0, "/dev/null");
        std::filesystem::create_directories(base / "proc/net");
        std::filesystem::create_directories(base / "proc/self");
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    void link(int pid, int fd, const std::string& target)
    {
        const auto dir = base / "proc" / std::to_string(pid) / "fd";
        std::filesystem::create_directories(dir);
        std::filesystem::create_symlink(target, dir / std::to_string(fd));
    }

    std::filesystem::path base;
};

TEST_F(SocketOwnersTree, givesASharedSocketToTheLowestPid)
{
    const auto owners = socketOwners(sys::SysRoot{base}, ::geteuid());
    const std::unordered_map<uint64_t, int32_t> expected = {{500, 120}, {501, 120}};
    EXPECT_EQ(owners, expected);
}

TEST_F(SocketOwnersTree, skipsOtherUsersProcessesUnlessRoot)
{
    const uid_t someoneElse = ::geteuid() == 0 ? 4242 : ::geteuid() + 1;
    EXPECT_TRUE(socketOwners(sys::SysRoot{base}, someoneElse).empty());
    EXPECT_EQ(socketOwners(sys::SysRoot{base}, 0).size(), 2u);
}

TEST(SocketOwners, missingProcGivesNothing)
{
    EXPECT_TRUE(socketOwners(sys::SysRoot{"/nonexistent-orvane-root"}, ::geteuid()).empty());
}

} // namespace
} // namespace orvane::nettop
