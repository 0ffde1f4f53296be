// Socket diagnostics replies: to a dump, and to lookups of single sockets.
#include "core/linux/NetlinkMessage.h"
#include "core/linux/SockDiag.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

// Reads one datagram both as part of a dump and as answers to single lookups, and walks its
// messages separately to count them, so that the sockets parsed can be held against that count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto datagram = fuzz::bytesOf(data, size);
    const auto batch = sys::parseSockDiagReply(datagram, 1);
    // Neither flag need be set, as a dump may go on in another datagram.
    fuzz::require(!(batch.done && batch.failed), "a dump ends one way");
    size_t messages = 0;
    (void)sys::forEachDumpMessage(datagram, 1, [&](uint16_t, std::span<const uint8_t> payload) {
        fuzz::require(payload.data() >= data && payload.data() + payload.size() <= data + size,
                      "a payload lies inside its datagram");
        ++messages;
    });
    // Must follow the walk, which does the counting.
    fuzz::require(batch.sockets.size() <= messages, "one socket per message at most");
    const auto answers = sys::parseSockDiagAnswers(datagram, 1, 4);
    fuzz::require(answers.sockets.size() <= answers.answered, "a socket only from an answer");
    return 0;
}
