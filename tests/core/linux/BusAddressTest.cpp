/*
 * Tests how D-Bus addresses are parsed, chosen and escaped. busSockets turns an address into one
 * entry per transport, in order, with nullopt for an entry it cannot use. systemBusAddress and
 * sessionBusAddress prefer the environment and otherwise fall back to a default, and
 * escapeBusValue must produce text that busSockets reads back unchanged.
 */
#include "core/linux/BusAddress.h"

#include "support/ScopedEnv.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

TEST(BusSocketsTest, EntriesOfAnAddress)
{
    const BusSocket path{.name = "/run/dbus/system_bus_socket"};
    // An unusable entry keeps its place as nullopt, so a caller can tell that something stood
    // before the next socket. Empty entries between or after semicolons vanish, and an empty
    // address gives an empty list.
    struct Case {
        const char* address;
        std::vector<std::optional<BusSocket>> sockets;
    } cases[] = {
        {"unix:path=/run/dbus/system_bus_socket", {path}},
        {"unix:path=/run/dbus/system_bus_socket,guid=0123abcd", {path}},
        {"unix:abstract=/tmp/dbus-AbC,guid=0123", {BusSocket{.name = "/tmp/dbus-AbC", .abstract = true}}},
        {"unix:path=/tmp/a%20b%2c%3B", {BusSocket{.name = "/tmp/a b,;"}}},
        {"unix:path=/a;;unix:path=/b;", {BusSocket{.name = "/a"}, BusSocket{.name = "/b"}}},
        {"tcp:host=127.0.0.1,port=9;unix:path=/b", {std::nullopt, BusSocket{.name = "/b"}}},
        {"unix:runtime=yes", {std::nullopt}},
        {"unix:path=/a b", {std::nullopt}},
        {"unix:path=/a%2", {std::nullopt}},
        {"unix:path=/a%zz", {std::nullopt}},
        {"unix:path=", {std::nullopt}},
        {"unix:path=/a,abstract=/b", {std::nullopt}},
        {"unix:path", {std::nullopt}},
        {"/run/dbus/system_bus_socket", {std::nullopt}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(busSockets(c.address), c.sockets) << c.address;
}

TEST(BusSocketsTest, TheSystemBusFromTheEnvironmentOrTheUsualSocket)
{
    {
        // The inner block ends this override before the next one sets the same variable.
        const test::ScopedEnv unset("DBUS_SYSTEM_BUS_ADDRESS", std::nullopt);
        EXPECT_EQ(systemBusAddress(), "unix:path=/var/run/dbus/system_bus_socket");
    }
    const test::ScopedEnv set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/tmp/bus");
    EXPECT_EQ(systemBusAddress(), "unix:path=/tmp/bus");
}

TEST(BusSocketsTest, TheSessionBusFromTheEnvironmentOrTheRuntimeFolder)
{
    // The space cannot stand raw in an address, so this path shows whether the fallback escapes
    // it.
    const std::filesystem::path runtimeSocket = "/run/user/1000/a b/bus";
    {
        const test::ScopedEnv set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/bus");
        EXPECT_EQ(sessionBusAddress(runtimeSocket), "unix:path=/tmp/bus");
        EXPECT_EQ(sessionBusAddress(std::nullopt), "unix:path=/tmp/bus");
    }
    const test::ScopedEnv unset("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    // Compared after parsing, so the test does not depend on which characters get escaped.
    EXPECT_EQ(busSockets(sessionBusAddress(runtimeSocket)), (std::vector<std::optional<BusSocket>>{BusSocket{.name = runtimeSocket}}));
    // With neither source the result is an empty address, which busSockets reads as no sockets at
    // all.
    EXPECT_EQ(sessionBusAddress(std::nullopt), "");
}

TEST(BusSocketsTest, EscapedValuesReadBack)
{
    for (const std::string value : {"/run/user/1000/bus", "/tmp/a b,;=%", "/tmp/\xc3\xa9t\xc3\xa9"}) {
        const std::string escaped = escapeBusValue(value);
        // The percent sign is left out of this set because escapes themselves contain it; the
        // comparison below shows that a literal one survives.
        EXPECT_EQ(escaped.find_first_of(" ,;="), std::string::npos) << escaped;
        EXPECT_EQ(busSockets("unix:path=" + escaped), (std::vector<std::optional<BusSocket>>{BusSocket{.name = value}})) << value;
    }
}

} // namespace
} // namespace orvane::sys
