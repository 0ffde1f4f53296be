// The settings file and the cloud file (one file form): a decoded store encodes and decodes to
// the same values, and every reading of every stored value answers.
#include "app/settings/StoredValue.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

namespace {

void readEveryWay(const MaybeStored& value)
{
    (void)readText(value);
    (void)readTextList(value);
    (void)readBytes(value);
    (void)readNumber(value);
    (void)readStrictBoolean(value);
    (void)readStrictInteger(value);
    (void)readBoolean(value);
    (void)readInteger(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto store = decodeStoreFile(fuzz::textOf(data, size));
    if (!store)
        return 0;
    for (const auto& [key, value] : store->items())
        readEveryWay(value);
    const auto again = decodeStoreFile(encodeStoreFile(*store));
    fuzz::require(again == store, "decode, encode, decode gives the same store");
    return 0;
}
