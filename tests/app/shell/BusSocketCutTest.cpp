// Cutting the sockets this process opened to a bus, with fake buses on sockets of the test's own.
#include "app/shell/BusSocketCut.h"

#include "core/linux/BusAddress.h"
#include "core/linux/FileDescriptor.h"
#include "support/FakeBus.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace orvane {
namespace {

// Opens a client socket to the bus at the path. The caller owns the descriptor and must keep it
// alive while it checks for a cut; a failed connect is reported as a test failure, but the socket
// is still returned.
sys::FileDescriptor connectedTo(const std::string& path)
{
    sys::FileDescriptor client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() adds no terminator, so one byte is held back and the zeroed structure ends the path.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    return client;
}

// A cut socket reads its end at once; the fake buses themselves never hang up on a client.
bool cut(const sys::FileDescriptor& client)
{
    // A timeout of 0 only asks for the present state. An open, quiet socket makes poll return 0,
    // and one with data makes recv return 1; only end of stream gives the 0 that counts as cut.
    pollfd watched{client.get(), POLLIN, 0};
    char byte = 0;
    return ::poll(&watched, 1, 0) == 1 && ::recv(client.get(), &byte, 1, MSG_DONTWAIT) == 0;
}

TEST(BusSocketCutTest, CutsOnlyTheSocketsToTheBusTheAddressNames)
{
    test::TempTree folder;
    const std::string busPath = folder.root().at("/bus").string();
    const std::string otherPath = folder.root().at("/other").string();
    // The link is made before any bus is bound, so it points at nothing until the loop starts one.
    folder.link("/link-to-bus", busPath);
    // An address can list several entries split by semicolons. The second case puts a dead path
    // first, so the later entry must count too, and its guid must not be taken as part of the
    // path.
    const struct {
        const char* name;
        std::string address;
        bool cutsBus;
    } cases[] = {
        {"the bus's path", "unix:path=" + busPath, true},
        {"the bus's path after one with no socket", "unix:path=/nonexistent/orvane-bus;unix:path=" + busPath + ",guid=0", true},
        {"the bus's path %-escaped", "unix:path=" + sys::escapeBusValue(busPath), true},
        {"a symbolic link to the bus", "unix:path=" + folder.root().at("/link-to-bus").string(), true},
        {"the bus's path with a doubled slash", "unix:path=" + folder.root().at("/bus").parent_path().string() + "//bus", true},
        {"another socket", "unix:path=" + folder.root().at("/elsewhere").string(), false},
        {"another transport", "tcp:host=127.0.0.1,port=9", false},
        {"malformed", "unix:path", false},
    };
    for (const auto& c : cases) {
        test::FakeBus bus(busPath, test::BusKind::silent);
        test::FakeBus other(otherPath, test::BusKind::silent);
        ASSERT_TRUE(bus.start().listening() && other.start().listening());
        // Must be made before the two connections, because sockets already open at this point are
        // spared. Both clients come later, so only the address can decide which one is cut.
        const BusSocketCut cutNew(c.address);
        const auto toBus = connectedTo(busPath);
        const auto toOther = connectedTo(otherPath);
        // The call returns how many sockets it cut: 1 where the address leads to the bus, 0 for
        // other or malformed addresses.
        EXPECT_EQ(cutNew(), c.cutsBus ? 1 : 0) << c.name;
        EXPECT_EQ(cut(toBus), c.cutsBus) << c.name;
        EXPECT_FALSE(cut(toOther)) << c.name;
    }
}

// Another connection to the same bus, made before the attempt, is someone else's.
TEST(BusSocketCutTest, LeavesTheSocketsToTheBusThatWereThereBefore)
{
    test::TempTree folder;
    const std::string busPath = folder.root().at("/bus").string();
    test::FakeBus bus(busPath, test::BusKind::silent);
    ASSERT_TRUE(bus.start().listening());
    const auto before = connectedTo(busPath);
    const BusSocketCut cutNew("unix:path=" + busPath);
    const auto since = connectedTo(busPath);
    // Two sockets to this bus are open, but only the one opened after cutNew was made is counted
    // and cut.
    EXPECT_EQ(cutNew(), 1);
    EXPECT_TRUE(cut(since));
    EXPECT_FALSE(cut(before));
}

} // namespace
} // namespace orvane
