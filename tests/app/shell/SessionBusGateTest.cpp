// The session bus is checked before Qt connects, against fake and private buses. Most gates
// here make their connection under a name of the test's own, so one process can try many
// buses; the tests of Qt's own session connection run in a process each, so that connection
// is made there or not at all.
#include "app/shell/SessionBusGate.h"

#include "support/FakeBus.h"
#include "support/HeardDiagnostics.h"
#include "support/PrivateSessionBus.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// A bound far beyond the gate's limits here: the hang it guards against has no end, or lasts
// the library's 25 s per call.
constexpr qint64 promptMs = 5000;
constexpr auto limit = 300ms;

constexpr const char* addressVariable = "DBUS_SESSION_BUS_ADDRESS";

std::optional<std::string> environmentAddress()
{
    const char* set = std::getenv(addressVariable);
    return set != nullptr ? std::optional<std::string>(set) : std::nullopt;
}

QString caseConnection()
{
    static int made = 0;
    return QStringLiteral("orvane-test-gate-%1").arg(++made);
}

// Whether a call on `bus` failed without waiting on it, as every call on a closed bus does.
::testing::AssertionResult failsAtOnce(const QDBusConnection& bus)
{
    QElapsedTimer timer;
    timer.start();
    if (bus.isConnected())
        return ::testing::AssertionFailure() << "the connection is up";
    const bool registered = bus.interface() && bus.interface()->isServiceRegistered(QStringLiteral("org.orvane.Nobody")).value();
    if (registered || timer.elapsed() >= promptMs)
        return ::testing::AssertionFailure() << "the call took " << timer.elapsed() << " ms";
    return ::testing::AssertionSuccess();
}

TEST(SessionBusGateTest, AStalledBusIsClosedAndTheEnvironmentStillNamesIt)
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
            const SessionBusGate gate(limit, caseConnection());
            EXPECT_LT(timer.elapsed(), promptMs) << stalled.name;
            EXPECT_TRUE(gate.closed()) << stalled.name;
            // Other threads read the environment from now on, and the programs this one
            // starts take the bus from it.
            EXPECT_EQ(environmentAddress(), named ? std::optional(bus.address()) : std::nullopt) << stalled.name;
            EXPECT_TRUE(failsAtOnce(gate.connection())) << stalled.name;
        }
    }
}

// Ways an address names the bus's socket. The bus's peer name is the text it bound, whichever
// path the client took.
enum class Spelled { asBound, throughALink, withADoubledSlash };
constexpr std::pair<Spelled, const char*> spellings[] = {
    {Spelled::asBound, "as bound"},
    {Spelled::throughALink, "through a symbolic link"},
    {Spelled::withADoubledSlash, "with a doubled slash"},
};

// An address of the socket at `/bus` in `folder`.
std::string addressOfBus(const test::TempTree& folder, Spelled spelled)
{
    const std::filesystem::path bus = folder.root().at("/bus");
    const std::filesystem::path link = folder.root().at("/link-to-bus");
    std::error_code made;
    switch (spelled) {
    case Spelled::asBound: return "unix:path=" + bus.string();
    case Spelled::throughALink:
        std::filesystem::create_symlink(bus, link, made);
        return "unix:path=" + link.string();
    case Spelled::withADoubledSlash: return "unix:path=" + bus.parent_path().string() + "//bus";
    }
    return {};
}

// The gate's own check passes on these; Qt's connect stalls, or every call after it.
TEST(SessionBusGateTest, ABusThatStallsAfterTheCheckIsCutFromQt)
{
    for (const auto& stalled : test::laterStalledBuses) {
        test::TempTree runtime;
        for (const auto& [spelled, spelling] : spellings) {
            test::FakeBus bus(runtime.root().at("/bus").string(), stalled.kind);
            ASSERT_TRUE(bus.start().listening());
            const test::ScopedEnv address(addressVariable, addressOfBus(runtime, spelled));
            const std::string where = std::string(stalled.name) + ", " + spelling;
            QElapsedTimer timer;
            timer.start();
            const SessionBusGate gate(limit, caseConnection());
            EXPECT_LT(timer.elapsed(), promptMs) << where;
            EXPECT_TRUE(gate.closed()) << where;
            EXPECT_TRUE(failsAtOnce(gate.connection())) << where;
            EXPECT_EQ(environmentAddress(), addressOfBus(runtime, spelled)) << where;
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
        std::optional<bool> connects; // not asked where the library would start a bus of its own
    } cases[] = {
        {"answers", daemon.address().toStdString(), true},
        {"refuses this login", rejects.start().address(), false},
        {"hangs up", hangsUp.start().address(), false},
        {"no socket", "unix:path=/nonexistent/orvane-bus", false},
        {"another transport", "tcp:host=127.0.0.1,port=9", false},
        {"none named", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const test::ScopedEnv address(addressVariable, c.address);
        QElapsedTimer timer;
        timer.start();
        const SessionBusGate gate(limit, caseConnection());
        EXPECT_LT(timer.elapsed(), promptMs) << c.name;
        EXPECT_FALSE(gate.closed()) << c.name;
        if (c.connects) {
            EXPECT_EQ(gate.connection().isConnected(), *c.connects) << c.name;
        }
        EXPECT_EQ(environmentAddress(), c.address) << c.name;
    }
}

// Without an address in the environment, the D-Bus library would take the runtime folder's "bus"
// as it finds it, through a link or whatever another user swapped in there since: what the gate
// does not take is kept from Qt too.
TEST(SessionBusGateTest, ARuntimeFolderBusNotTakenIsKeptFromQt)
{
    const struct {
        const char* name;
        void (*put)(const std::filesystem::path& atName, const std::filesystem::path& socket);
    } cases[] = {
        {"a link to a socket", [](const auto& at, const auto& socket) { std::filesystem::create_symlink(socket, at); }},
        {"a plain file", [](const auto& at, const auto&) { std::ofstream(at) << "no bus"; }},
    };
    const test::ScopedEnv noAddress(addressVariable, std::nullopt);
    for (const auto& c : cases) {
        test::TempTree runtime;
        test::FakeBus bus(runtime.root().at("/elsewhere").string(), test::BusKind::answers);
        ASSERT_TRUE(bus.start().listening());
        const std::filesystem::path atName = runtime.root().at("/bus");
        c.put(atName, runtime.root().at("/elsewhere"));
        const test::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", atName.parent_path().string());
        const test::HeardDiagnostics log;
        const SessionBusGate gate(limit, caseConnection());
        EXPECT_TRUE(gate.closed()) << c.name;
        EXPECT_TRUE(failsAtOnce(gate.connection())) << c.name;
        EXPECT_EQ(log.count(diag::Area::desktop, diag::Severity::warning, "no socket of this user's own"), 1U) << c.name;
        EXPECT_EQ(environmentAddress(), std::nullopt) << c.name;
    }
}

// Everything in the program that asks Qt for the session bus, Qt's own tray and accessibility
// code too, gets the gate's connection rather than a new attempt at the bus.
TEST(SessionBusGateTest, QtsSessionBusIsTheGatesOnALiveBus)
{
    ASSERT_TRUE(test::PrivateSessionBus::available());
    test::PrivateSessionBus daemon;
    ASSERT_FALSE(daemon.start().isEmpty());
    const test::ScopedEnv address(addressVariable, daemon.address().toStdString());
    const SessionBusGate gate(limit);
    ASSERT_FALSE(gate.closed());
    ASSERT_TRUE(gate.connection().isConnected());
    EXPECT_EQ(QDBusConnection::sessionBus().baseService(), gate.connection().baseService());
}

// Something asked Qt for the session bus first, on a bus the gate would close: closing it would
// take Qt's own connection from under it.
TEST(SessionBusGateTest, QtsSessionBusMadeBeforeTheGateIsLeftAsItIs)
{
    test::TempTree runtime;
    test::FakeBus bus(runtime.root().at("/bus").string(), test::BusKind::helloOnly);
    ASSERT_TRUE(bus.start().listening());
    const test::ScopedEnv address(addressVariable, bus.address());
    const QString early = QDBusConnection::sessionBus().baseService();
    ASSERT_FALSE(early.isEmpty());
    const test::HeardDiagnostics log;
    for (int made = 0; made < 2; ++made) {
        const SessionBusGate gate(limit);
        EXPECT_FALSE(gate.closed());
        EXPECT_EQ(gate.connection().baseService(), early);
    }
    EXPECT_EQ(QDBusConnection::sessionBus().baseService(), early);
    EXPECT_EQ(log.count(diag::Area::desktop, diag::Severity::warning, "made before"), 1U);
}

void expectQtsSessionBusFailsAtOnce(test::BusKind kind, Spelled spelled = Spelled::asBound)
{
    test::TempTree runtime;
    test::FakeBus bus(runtime.root().at("/bus").string(), kind);
    ASSERT_TRUE(bus.start().listening());
    const test::ScopedEnv address(addressVariable, addressOfBus(runtime, spelled));
    QElapsedTimer timer;
    timer.start();
    const SessionBusGate gate(limit);
    EXPECT_TRUE(gate.closed());
    EXPECT_TRUE(failsAtOnce(gate.connection()));
    EXPECT_TRUE(failsAtOnce(QDBusConnection::sessionBus()));
    EXPECT_LT(timer.elapsed(), promptMs);
}

TEST(SessionBusGateTest, QtsSessionBusFailsAtOnceWhenTheBusNeverAnswersHello)
{
    expectQtsSessionBusFailsAtOnce(test::BusKind::loginOnly);
}

TEST(SessionBusGateTest, QtsSessionBusFailsAtOnceWhenTheBusAnswersOnlyTheFirstConnection)
{
    expectQtsSessionBusFailsAtOnce(test::BusKind::firstOnly);
}

TEST(SessionBusGateTest, QtsSessionBusFailsAtOnceWhenTheBusAnswersNothingAfterHello)
{
    expectQtsSessionBusFailsAtOnce(test::BusKind::helloOnly);
}

TEST(SessionBusGateTest, QtsSessionBusFailsAtOnceWhenTheBusAnswersOnlyTheFirstConnectionThroughALink)
{
    expectQtsSessionBusFailsAtOnce(test::BusKind::firstOnly, Spelled::throughALink);
}

} // namespace
} // namespace orvane
