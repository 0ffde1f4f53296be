#pragma once

#include "core/linux/Nl80211.h"
#include "core/linux/SysRoot.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The Wi-Fi interfaces of the machine: the network interfaces the kernel marks as wireless,
// sorted by name.
std::vector<std::string> wifiInterfaceNames(const sys::SysRoot& root);

// The interface whose network is named: the primary interface when it is a Wi-Fi one,
// else the first Wi-Fi interface; none without any.
std::optional<std::string> defaultWifiInterface(const std::vector<std::string>& wifiNames, const std::string& primary);

// What kind of connection the primary interface is, as the localisation key of its label:
// "v.offline", "vpn", "wifi" or "ethernet".
QString connectionKind(const std::string& primary, const std::vector<std::string>& wifiNames);

// The connection kind's text in the interface language.
QString connectionLabel(const std::string& primary, const std::vector<std::string>& wifiNames,
                        const std::function<QString(const QString& key)>& localize);

// The name of the Wi-Fi network this machine is joined to.
class WifiName {
public:
    WifiName(sys::SysRoot root, sys::Nl80211& nl80211);

    std::vector<std::string> interfaceNames() const { return wifiInterfaceNames(root_); }

    // The network of the default Wi-Fi interface; none when there is no Wi-Fi interface or
    // it is not joined. Bytes that are not UTF-8 show as replacement characters.
    std::optional<QString> read(const std::string& primaryInterface) const;

private:
    sys::SysRoot root_;
    sys::Nl80211& nl80211_;
};

} // namespace orvane
