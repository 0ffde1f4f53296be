// The history file: what decodes encodes, and the encoding decodes to the same history; the
// encoder that keeps earlier points writes the same text as a fresh encoding.
#include "core/history/HistoryFileFormat.h"
#include "fuzz/FuzzInput.h"

#include <string>

using namespace orvane;

namespace {

std::string joined(const HistoryEncoder::Pieces& pieces)
{
    std::string text;
    for (const auto piece : pieces)
        text += piece;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto history = decodeHistory(fuzz::textOf(data, size));
    if (!history)
        return 0;
    const auto text = encodeHistory(*history);
    fuzz::require(text.has_value(), "a decoded history encodes");
    const auto again = decodeHistory(*text);
    fuzz::require(again == history, "decode, encode, decode gives the same history");

    // The next saves as the writer makes them: the same history, then one with its oldest point gone.
    HistoryEncoder encoder;
    const auto first = encoder.encode(*history);
    fuzz::require(first && joined(*first) == *text, "the keeping encoder writes the same text");
    if (!history->points.empty()) {
        HistoryFile shorter = *history;
        shorter.points.erase(shorter.points.begin());
        const auto next = encoder.encode(shorter);
        fuzz::require(next && joined(*next) == encodeHistory(shorter), "a save after a trim writes the same text");
    }
    return 0;
}
