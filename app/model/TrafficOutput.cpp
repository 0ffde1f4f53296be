/*
 * Sums a comma-separated byte report into received and sent totals per name. The encoding is
 * checked over the whole text first, and one bad sequence discards the report, whereas a malformed
 * line costs only itself. Lines and fields are views into the caller's buffer, so only the names
 * put into the map are copied.
 */
#include "app/model/TrafficOutput.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <charconv>
#include <limits>
#include <vector>

namespace orvane {

namespace {

bool isUtf8(std::string_view text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() has a result to report.
    // Stateless mode also counts a sequence cut off at the end as an error.
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    // Empty pieces are kept, so "a,,b" gives three and fields keep their positions.
    std::vector<std::string_view> pieces;
    for (;;) {
        const size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + 1);
    }
}

// Decimal digits with an optional leading "+" (or "-" for a signed type) that fit the type.
template <typename Integer>
std::optional<Integer> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || (std::numeric_limits<Integer>::is_signed && text[0] == '-'))) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // One sign is already removed, so "+-5" fails here.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    Integer value = 0;
    // from_chars takes no "+", and the minus must be parsed with the digits so that the lowest
    // value of a signed type still fits.
    const std::string digits = (negative ? "-" : "") + std::string(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::string_view nameOfLabel(std::string_view label)
{
    // "a.b.12" becomes "a.b", while "a.b" stays whole because "b" is no number.
    const size_t dot = label.rfind('.');
    if (dot != std::string_view::npos && parseDecimal<int64_t>(label.substr(dot + 1)))
        return label.substr(0, dot);
    return label;
}

// Comparing with the room left avoids a sum that wraps.
uint64_t saturatingAdd(uint64_t a, uint64_t b) { return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b; }

} // namespace

std::optional<TrafficSums> parseTrafficOutput(std::string_view output)
{
    if (!isUtf8(output))
        return std::nullopt;
    TrafficSums sums;
    bool header = true;
    for (const auto line : split(output, '\n')) {
        if (line.empty())
            continue;
        if (header) {
            header = false;
            continue;
        }
        const auto fields = split(line, ',');
        if (fields.size() < 3)
            continue;
        const auto in = parseDecimal<uint64_t>(fields[1]);
        const auto out = parseDecimal<uint64_t>(fields[2]);
        if (!in || !out)
            continue;
        auto& sum = sums[std::string(nameOfLabel(fields[0]))];
        sum.first = saturatingAdd(sum.first, *in);
        sum.second = saturatingAdd(sum.second, *out);
    }
    return sums;
}

} // namespace orvane
