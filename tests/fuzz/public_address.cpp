// The public address service's reply: two bytes of HTTP status, then the body.
#include "app/model/PublicAddress.h"
#include "fuzz/FuzzInput.h"

#include <QHostAddress>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int status = 100 + (data[0] << 8 | data[1]) % 500;
    const QByteArray body(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    if (const auto address = addressFromReply(status, body)) {
        fuzz::require(status / 100 == 2, "only a success gives an address");
        fuzz::require(!QHostAddress(*address).isNull(), "the address is one");
    }
    return 0;
}
