// Generic netlink replies: the controller's family id and nl80211's interface state.
#include "core/linux/NetlinkMessage.h"
#include "core/linux/Nl80211.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

// Runs three netlink parsers over the same raw bytes and requires that what two of them return
// fits inside the input; the family id is parsed only to exercise its parser.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto datagram = fuzz::bytesOf(data, size);
    (void)sys::parseFamilyId(datagram, 1);
    // Strictly less, since attribute headers take up bytes besides the name.
    if (const auto ssid = sys::parseInterfaceSsid(datagram, 2))
        fuzz::require(ssid->size() < size, "the network name lies inside the datagram");
    if (const auto attribute = sys::findAttribute(datagram, 1))
        fuzz::require(attribute->data() >= data && attribute->data() + attribute->size() <= data + size,
                      "an attribute lies inside its run");
    return 0;
}
