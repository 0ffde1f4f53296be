// What the system bus sends the sleep watch: whatever a message is read as must stand in the
// bytes it came from, and only a message of exactly the length its head gives is read at all.
#include "core/linux/BusMessage.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = fuzz::textOf(data, size);
    const auto message = sys::parseBusMessage(bytes);
    if (!message)
        return 0;
    fuzz::require(sys::busMessageLength(bytes) == bytes.size(), "a message read is as long as its head says");
    fuzz::require(message->body.size() <= bytes.size(), "the body lies within the message");
    for (const std::string* field : {&message->path, &message->interface, &message->member, &message->destination})
        fuzz::require(bytes.find(*field) != std::string_view::npos, "each header text stands in the message");
    (void)sys::booleanArgument(*message);
    return 0;
}
