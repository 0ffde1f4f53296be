#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::sys {

// Generic netlink's request for the numeric id of a family ("nl80211").
std::vector<uint8_t> encodeGetFamilyRequest(const std::string& family, uint32_t sequence);

// The family id in the controller's answer to `sequence`; none on an error or a malformed reply.
std::optional<uint16_t> parseFamilyId(std::span<const uint8_t> datagram, uint32_t sequence);

// nl80211's request for the state of one interface, by its index.
std::vector<uint8_t> encodeGetInterfaceRequest(uint16_t familyId, uint32_t ifindex, uint32_t sequence);

// The raw name (bytes, any encoding) of the network the interface is joined to; none when
// the reply carries no name (not associated), is an error or is malformed.
std::optional<std::string> parseInterfaceSsid(std::span<const uint8_t> datagram, uint32_t sequence);

// The wireless side of the kernel: what network an interface is joined to.
class Nl80211 {
public:
    virtual ~Nl80211() = default;
    // The raw network name of the interface; none when it is not associated or not wireless.
    virtual std::optional<std::string> ssid(const std::string& interface) = 0;
};

class NetlinkNl80211 final : public Nl80211 {
public:
    std::optional<std::string> ssid(const std::string& interface) override;
};

} // namespace orvane::sys
