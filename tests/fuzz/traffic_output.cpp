// The traffic helper's report, summed per application name.
#include "app/model/TrafficOutput.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::textOf(data, size);
    const auto sums = parseTrafficOutput(text);
    fuzz::require(sums.has_value() == fuzz::isUtf8(text), "a report is read exactly when it is UTF-8");
    return 0;
}
