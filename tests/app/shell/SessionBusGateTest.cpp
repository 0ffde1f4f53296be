// The session bus is checked before Qt connects, against fake and private buses; each test
// runs in a process of its own, so Qt's one default connection is made here or not at all.
#include "app/shell/SessionBusGate.h"

#include "support/FakeBus.h"
#include "support/PrivateSessionBus.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// A bound far beyond the gate's limit here: the hang it guards against has no end.
constexpr qint64 promptMs = 5000;
constexpr auto limit = 300ms;

constexpr const char* addressVariable = "DBUS_SESSION_BUS_ADDRESS";

std::optional<std::string> environmentAddress()
{
    const char* set = std::getenv(addressVariable);
    return set != nullptr ? std::optional<std::string>(set) : std::nullopt;
}

// A connection of Qt's own to the session bus as the environment names it, apart from the
// default one.
bool qtConnects()
{
    const QString name = QStringLiteral("orvane-test-probe");
    const bool connected = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name).isConnected();
    QDBusConnection::disconnectFromBus(name);
    return connected;
}

TEST(SessionBusGateTest, AStalledBusIsClosedToQtUntilItHasConnected)
{
    for (const auto& stalled : test::stalledBuses) {
        // Named in the environment, or found as the runtime folder's socket.
        for (const bool named : {true, false}) {
            test::TempTree runtime;
            test::FakeBus bus(runtime.root().at("/bus").string(), stalled.kind);
            ASSERT_TRUE(bus.start().listening());
            const test::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.root().at("/bus").parent_path().string());
            const test::ScopedEnv address(addressVariable, named ? std::optional(bus.address()) : std::nullopt);
            QElapsedTimer timer;
            timer.start();
            {
                const SessionBusGate gate(limit);
                EXPECT_LT(timer.elapsed(), promptMs) << stalled.name;
                EXPECT_TRUE(gate.closed()) << stalled.name;
                timer.restart();
                EXPECT_FALSE(qtConnects()) << stalled.name;
                EXPECT_LT(timer.elapsed(), promptMs) << stalled.name;
            }
            EXPECT_EQ(environmentAddress(), named ? std::optional(bus.address()) : std::nullopt) << stalled.name;
        }
    }
}

TEST(SessionBusGateTest, OtherBusesAreLeftToQt)
{
    ASSERT_TRUE(test::PrivateSessionBus::available());
    test::PrivateSessionBus daemon;
    ASSERT_FALSE(daemon.start().isEmpty());
    test::TempTree folder;
    test::FakeBus rejects(folder.root().at("/rejects").string(), test::BusKind::rejects);
    test::FakeBus hangsUp(folder.root().at("/hangs-up").string(), test::BusKind::hangsUp);
    const test::ScopedEnv noRuntimeFolder("XDG_RUNTIME_DIR", std::nullopt);
    const struct {
        const char* name;
        std::optional<std::string> address;
    } cases[] = {
        {"answers", daemon.address().toStdString()},
        {"refuses this login", rejects.start().address()},
        {"hangs up", hangsUp.start().address()},
        {"no socket", "unix:path=/nonexistent/orvane-bus"},
        {"another transport", "tcp:host=127.0.0.1,port=9"},
        {"none named", std::nullopt},
    };
    for (const auto& c : cases) {
        const test::ScopedEnv address(addressVariable, c.address);
        const SessionBusGate gate(limit);
        EXPECT_FALSE(gate.closed()) << c.name;
        EXPECT_EQ(environmentAddress(), c.address) << c.name;
    }
}

TEST(SessionBusGateTest, QtKeepsItsFailedConnectionOnceTheAddressIsBack)
{
    test::TempTree runtime;
    test::FakeBus bus(runtime.root().at("/bus").string(), test::BusKind::loginOnly);
    ASSERT_TRUE(bus.start().listening());
    const test::ScopedEnv address(addressVariable, bus.address());
    SessionBusGate gate(limit);
    ASSERT_TRUE(gate.closed());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(gate.connection().isConnected());
    EXPECT_EQ(environmentAddress(), bus.address()) << "the programs this one starts see the bus again";
    // Everything in the program that asks for the session bus gets the same failed connection
    // rather than a new attempt at the stalled bus.
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
    EXPECT_LT(timer.elapsed(), promptMs);
}

} // namespace
} // namespace orvane
