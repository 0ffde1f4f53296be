#include "core/format/Utf8.h"

namespace orvane {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Where the first byte that starts no well-formed sequence lies; the size when there is none.
size_t firstInvalid(std::string_view bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const size_t length = utf8SequenceLength(bytes.substr(at));
        if (length == 0)
            return at;
        at += length;
    }
    return at;
}

// Decodes the well-formed sequence of `length` bytes at the start of `bytes`.
char32_t codePointOf(std::string_view bytes, size_t length)
{
    const auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
    if (length == 1)
        return byte(0);
    char32_t point = byte(0) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        point = (point << 6) | (byte(i) & 0x3F);
    return point;
}

// Drops every character that shiftsOrBreaksText names, from well-formed text.
void dropShiftingCharacters(std::string& text)
{
    size_t kept = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8SequenceLength(std::string_view(text).substr(at));
        if (!shiftsOrBreaksText(codePointOf(std::string_view(text).substr(at), length)))
            for (size_t i = 0; i < length; ++i)
                text[kept++] = text[at + i];
        at += length;
    }
    text.resize(kept);
}

} // namespace

size_t utf8SequenceLength(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    // The narrowed range of the second byte is what rules out overlong forms, surrogates and
    // code points past U+10FFFF.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

std::string repairUtf8(std::string_view bytes)
{
    // Nearly every text is already well-formed: it is copied once, with no growing buffer.
    size_t valid = firstInvalid(bytes);
    if (valid == bytes.size())
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() + 2 * kReplacement.size());
    for (;;) {
        text.append(bytes.substr(0, valid));
        if (valid == bytes.size())
            return text;
        text.append(kReplacement);
        bytes.remove_prefix(valid + 1);
        valid = firstInvalid(bytes);
    }
}

bool shiftsOrBreaksText(char32_t c)
{
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const bool separator = c == 0x2028 || c == 0x2029;
    // The next three make up Unicode's Bidi_Control set; the Arabic letter mark lies far from
    // the others, and left out it turns the digits of a name around.
    const bool directionMark = c == 0x061C || c == 0x200E || c == 0x200F;
    const bool embeddingOrOverride = c >= 0x202A && c <= 0x202E;
    const bool isolate = c >= 0x2066 && c <= 0x2069;
    return control || separator || directionMark || embeddingOrOverride || isolate;
}

std::string sanitizedName(std::string_view bytes)
{
    std::string name = repairUtf8(bytes);
    dropShiftingCharacters(name);
    return name;
}

} // namespace orvane
