// /proc/net/route: the primary interface is one of the table's interfaces.
#include "core/linux/Route.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::textOf(data, size);
    if (const auto interface = sys::parsePrimaryInterface(text))
        fuzz::require(!interface->empty() && text.find(*interface) != std::string_view::npos,
                      "the primary interface is named in the table");
    return 0;
}
