/*
 * Finds the wireless interfaces in sysfs and uses that list for two answers: which network name to
 * show and what kind of connection the primary interface is. Reading a name lists the interfaces
 * afresh, picks one and asks nl80211 for its SSID, so an adapter plugged in later is found without
 * a restart.
 */
#include "app/model/WifiName.h"

#include "core/format/Utf8.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace orvane {

namespace {

// Name prefixes of the interfaces a VPN runs over: user-space tunnels and IPsec, point-to-point
// links, tun and tap devices and WireGuard.
constexpr std::array<std::string_view, 6> vpnPrefixes = {"utun", "ipsec", "ppp", "tun", "tap", "wg"};

bool isWireless(const std::filesystem::path& interface)
{
    std::error_code error;
    // The entry itself is tested, so a link counts even if its target does not resolve.
    return std::filesystem::exists(std::filesystem::symlink_status(interface / "wireless", error))
           || std::filesystem::exists(std::filesystem::symlink_status(interface / "phy80211", error));
}

} // namespace

std::vector<std::string> wifiInterfaceNames(const sys::SysRoot& root)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(root.at("/sys/class/net"), error))
        if (isWireless(entry.path()))
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting keeps the fallback to the first interface stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> defaultWifiInterface(const std::vector<std::string>& wifiNames, const std::string& primary)
{
    if (std::find(wifiNames.begin(), wifiNames.end(), primary) != wifiNames.end())
        return primary;
    if (wifiNames.empty())
        return std::nullopt;
    return wifiNames.front();
}

QString connectionKind(const std::string& primary, const std::vector<std::string>& wifiNames)
{
    if (primary.empty())
        return QStringLiteral("v.offline");
    // Prefixes are tested before the Wi-Fi list, so a match such as "wg0" is "vpn" whatever that
    // list holds.
    for (const auto prefix : vpnPrefixes)
        if (primary.starts_with(prefix))
            return QStringLiteral("vpn");
    if (std::find(wifiNames.begin(), wifiNames.end(), primary) != wifiNames.end())
        return QStringLiteral("wifi");
    // Whatever is left ends here, a bridge named "br0" included.
    return QStringLiteral("ethernet");
}

QString connectionLabel(const std::string& primary, const std::vector<std::string>& wifiNames,
                        const std::function<QString(const QString& key)>& localize)
{
    // An empty function would throw here, so callers must pass a real one.
    return localize(connectionKind(primary, wifiNames));
}

WifiName::WifiName(sys::SysRoot root, sys::Nl80211& nl80211) : root_(std::move(root)), nl80211_(nl80211) {}

std::optional<QString> WifiName::read(const std::string& primaryInterface) const
{
    const auto interface = defaultWifiInterface(interfaceNames(), primaryInterface);
    if (!interface)
        return std::nullopt;
    const auto ssid = nl80211_.ssid(*interface);
    if (!ssid)
        return std::nullopt;
    return QString::fromStdString(sanitizedName(*ssid));
}

} // namespace orvane
