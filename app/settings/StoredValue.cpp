/*
 * Reads typed values out of JSON and converts a whole store to and from its file text. The strict
 * readers return nothing on a wrong type, while readBoolean and readInteger convert what they can
 * and end in false or 0. JSON text has no type for bytes, so encoding swaps each binary value for
 * a one-member object holding base64, and decoding swaps it back after the text has parsed within
 * the nesting bound.
 */
#include "app/settings/StoredValue.h"

#include "core/linux/TextFields.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace orvane {

namespace {

constexpr const char* dataKey = "$data";

// The JSON library keeps non-negative numbers it parses as unsigned, so these count only up to
// 9223372036854775807, the largest value that fits the signed result.
bool isInteger(const StoredValue& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return true;
    return value.is_number_unsigned()
        && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
}

std::string lowered(std::string text)
{
    // Only ASCII letters change, so the result does not depend on the locale.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Stored values are a few levels deep; a file nested far deeper is damaged or hostile, and
// is refused before anything is built from it.
constexpr int maxNesting = 64;

std::string base64Of(const StoredValue::binary_t& bytes)
{
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return raw.toBase64().toStdString();
}

std::optional<StoredValue> bytesOfDataObject(const StoredValue& value)
{
    // An object with further members beside the data key is ordinary data and stays an object.
    if (!value.is_object() || value.size() != 1)
        return std::nullopt;
    const auto found = value.find(dataKey);
    if (found == value.end() || !found->is_string())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(found->get<std::string>()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Malformed base64 is not decoded in part; the object is then left as it stands.
    if (!decoded)
        return std::nullopt;
    return bytesValue(std::string_view(decoded.decoded.constData(), static_cast<std::size_t>(decoded.decoded.size())));
}

// Both conversions change the value where it stands, so each element is visited once and
// nothing is copied on the way down.
void toFileForm(StoredValue& value)
{
    // Left as binary, the value would be dumped in the library's own notation, which the decoder
    // here does not turn back into bytes.
    if (value.is_binary())
        value = StoredValue{{dataKey, base64Of(value.get_binary())}};
    else if (value.is_structured())
        for (auto& element : value)
            toFileForm(element);
}

void fromFileForm(StoredValue& value)
{
    // For example, {"$data": "AQI="} becomes the two bytes 1 and 2. The new binary value has no
    // elements, so the descent ends there.
    if (auto bytes = bytesOfDataObject(value))
        value = std::move(*bytes);
    else if (value.is_structured())
        for (auto& element : value)
            fromFileForm(element);
}

} // namespace

std::optional<std::string> readText(const MaybeStored& value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::vector<std::string>> readTextList(const MaybeStored& value)
{
    if (!value || !value->is_array())
        return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& element : *value) {
        // One element of another type rejects the whole list, so callers never get a shortened
        // one.
        if (!element.is_string())
            return std::nullopt;
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

std::optional<std::string> readBytes(const MaybeStored& value)
{
    if (!value || !value->is_binary())
        return std::nullopt;
    const auto& bytes = value->get_binary();
    return std::string(bytes.begin(), bytes.end());
}

std::optional<double> readNumber(const MaybeStored& value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    // Integers are accepted too: a stored 2 reads as 2.0.
    return value->get<double>();
}

std::optional<bool> readStrictBoolean(const MaybeStored& value)
{
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<std::int64_t> readStrictInteger(const MaybeStored& value)
{
    if (!value || !isInteger(*value))
        return std::nullopt;
    return value->get<std::int64_t>();
}

bool readBoolean(const MaybeStored& value)
{
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    if (value->is_string()) {
        // Lowering the text first lets "YES" and "True" count as well.
        const auto text = lowered(value->get<std::string>());
        if (text == "true" || text == "yes")
            return true;
        // Other text is true only if it parses as a non-zero integer: "2" gives true, "0" gives
        // false.
        const auto number = sys::parseSigned(text);
        return number && *number != 0;
    }
    return false;
}

std::int64_t readInteger(const MaybeStored& value)
{
    if (!value)
        return 0;
    // An unsigned number too large for the signed type fails this test and every later one, and so
    // ends as 0.
    if (isInteger(*value))
        return value->get<std::int64_t>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // Outside this range the conversion would be undefined.
        if (!std::isfinite(number) || number <= -9.2e18 || number >= 9.2e18)
            return 0;
        // The cast truncates toward zero: 7.9 gives 7 and -7.9 gives -7.
        return static_cast<std::int64_t>(number);
    }
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_string())
        return sys::parseSigned(value->get<std::string>()).value_or(0);
    return 0;
}

StoredValue bytesValue(std::string_view bytes)
{
    // An explicit binary value keeps the bytes apart from text and from a list of numbers, which
    // is what readBytes checks for.
    return StoredValue::binary(StoredValue::binary_t::container_type(bytes.begin(), bytes.end()));
}

std::string encodeStoreFile(const StoredValue& object)
{
    // The conversion works in place, so it runs on a copy and the caller's store keeps its binary
    // values.
    StoredValue fileForm = object;
    toFileForm(fileForm);
    // Text that is not valid UTF-8 gets replacement characters; the library's default handler
    // would throw instead.
    return fileForm.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<StoredValue> decodeStoreFile(std::string_view text)
{
    // Containers past the bound are dropped as they open, so nothing below them is built.
    bool tooDeep = false;
    // The outermost container opens at depth 0, so 64 nested ones pass and the 65th sets tooDeep.
    // From then on the callback rejects every event.
    const auto bounded = [&tooDeep](int depth, StoredValue::parse_event_t event, StoredValue&) {
        const bool opens = event == StoredValue::parse_event_t::object_start || event == StoredValue::parse_event_t::array_start;
        if (opens && depth >= maxNesting)
            tooDeep = true;
        return !tooDeep;
    };
    // With exceptions off, a syntax error yields a discarded value, which is no object and so is
    // refused by the same test as a bare number or list.
    auto parsed = StoredValue::parse(text, bounded, /*allow_exceptions=*/false);
    if (tooDeep || !parsed.is_object())
        return std::nullopt;
    // This runs after the depth check because it recurses once per level, and the bound keeps that
    // recursion shallow.
    fromFileForm(parsed);
    return parsed;
}

} // namespace orvane
