/*
 * Checks how the name of the current Wi-Fi network is found and how a connection is classified. A
 * temporary folder tree takes the place of sysfs for finding wireless interfaces, and a fake
 * nl80211 supplies network names and records the requests. The label test needs neither, because
 * it works on interface names and a given Wi-Fi list.
 */
#include "app/model/WifiName.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace orvane {
namespace {

// Logs a request before looking it up, so asked also holds interfaces without a network and shows
// the order of the lookups.
class FakeNl80211 final : public sys::Nl80211 {
public:
    std::optional<std::string> ssid(const std::string& interface) override
    {
        asked.push_back(interface);
        const auto found = networks.find(interface);
        return found == networks.end() ? std::nullopt : std::optional(found->second);
    }

    std::map<std::string, std::string> networks;
    std::vector<std::string> asked;
};

class WifiNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = std::filesystem::temp_directory_path() / ("orvane-wifi-" + std::to_string(::getpid()));
        // A folder left over from an aborted run with the same process id could contain other
        // interfaces.
        std::filesystem::remove_all(base);
        const auto net = base / "sys/class/net";
        for (const char* name : {"lo", "eth0", "wlp2s0", "wlan1", "br0"})
            std::filesystem::create_directories(net / name);
        // An interface counts as wireless by either of two marks, a wireless folder or a phy80211
        // link. Each is tried on one interface, and the other three have neither.
        std::filesystem::create_directories(net / "wlp2s0/wireless");
        std::filesystem::create_symlink("../../ieee80211/phy1", net / "wlan1/phy80211"); // dangling is enough
    }
    void TearDown() override { std::filesystem::remove_all(base); }

    std::filesystem::path base;
    FakeNl80211 nl80211;
};

TEST_F(WifiNameTest, listsWirelessInterfacesSorted)
{
    EXPECT_EQ(wifiInterfaceNames(sys::SysRoot{base}), (std::vector<std::string>{"wlan1", "wlp2s0"}));
    EXPECT_TRUE(wifiInterfaceNames(sys::SysRoot{base / "nothing"}).empty());
}

TEST_F(WifiNameTest, readsTheDefaultInterfacesNetwork)
{
    // The first name hides a text direction override and a line separator, which must be removed.
    // The second ends in a byte that is not valid UTF-8 and has to come out as U+FFFD.
    nl80211.networks = {{"wlan1", "Ho\u202Eme\u2028"}, {"wlp2s0", "Caf\xc3\xa9 \xff"}};
    WifiName wifi(sys::SysRoot{base}, nl80211);
    EXPECT_EQ(wifi.read("wlp2s0"), QString::fromUtf8("Café \xEF\xBF\xBD"));
    EXPECT_EQ(wifi.read("eth0"), QString("Home")); // not Wi-Fi: the first Wi-Fi interface
    // eth0 is never asked about: the second read went straight to wlan1, the first name in sorted
    // order.
    EXPECT_EQ(nl80211.asked, (std::vector<std::string>{"wlp2s0", "wlan1"}));
    nl80211.networks.clear();
    EXPECT_EQ(wifi.read("wlp2s0"), std::nullopt);
    EXPECT_EQ(WifiName(sys::SysRoot{base / "nothing"}, nl80211).read("eth0"), std::nullopt);
}

TEST(ConnectionLabel, kindsInTheirOrder)
{
    const std::vector<std::string> wifi = {"wlan0", "tun9"};
    const std::vector<std::pair<std::string, QString>> cases = {
        {"", "v.offline"},      {"utun3", "vpn"},  {"ipsec0", "vpn"},      {"ppp0", "vpn"},
        {"tun0", "vpn"},        {"tap1", "vpn"},   {"wg0", "vpn"},         {"tun9", "vpn"}, // a VPN name wins over the Wi-Fi list
        {"wlan0", "wifi"},      {"eth0", "ethernet"}, {"br0", "ethernet"}, {"Wg0", "ethernet"}, // case-sensitive
        {"enp3s0", "ethernet"}, {"wlan1", "ethernet"},
    };
    for (const auto& [interface, kind] : cases)
        EXPECT_EQ(connectionKind(interface, wifi), kind) << interface;
    EXPECT_EQ(connectionKind("eth0", {}), "ethernet");
    // The callback receives the kind as its key, and what it returns becomes the label.
    EXPECT_EQ(connectionLabel("wlan0", wifi, [](const QString& key) { return "<" + key + ">"; }), "<wifi>");
}

} // namespace
} // namespace orvane
