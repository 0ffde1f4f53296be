/*
 * Walks JSON text by recursive descent without building a tree: each value is checked against the
 * grammar and passed to the handler as it is read. The methods share one view, rest, whose front
 * is the next unread character, and take off what they consume. A false from the grammar or the
 * handler passes straight up through the callers and ends the scan, so a handler may already have
 * received events from a text that later proves invalid.
 */
#include "core/history/JsonScanner.h"

#include "core/format/Utf8.h"
#include "core/linux/TextFields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace orvane {

namespace {

using Handler = nlohmann::json_sax<nlohmann::json>;

// Nested values recurse through value, object and array, so this bounds the call stack a text of
// many opening brackets can use.
constexpr int maxDepth = 256;
// The size nlohmann's SAX interface expects when the number of elements is not known at the
// opening bracket.
constexpr std::size_t unknownSize = static_cast<std::size_t>(-1);

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the text of a string goes: into a string, or nowhere when nobody reads it, so that a
// long string in a skipped value costs no memory.
class TextSink {
public:
    explicit TextSink(std::string* into) : into(into) {}
    void append(std::string_view part)
    {
        if (into)
            into->append(part);
    }
    void append(char c)
    {
        if (into)
            *into += c;
    }

private:
    std::string* into;
};

// Uses one to four bytes, with six bits in each continuation byte: 0x20AC becomes 0xE2 0x82 0xAC.
// Surrogates are not checked for here; unicodeEscape has to combine or refuse them first.
void appendUtf8(TextSink& out, uint32_t code)
{
    if (code < 0x80) {
        out.append(static_cast<char>(code));
    } else if (code < 0x800) {
        out.append(static_cast<char>(0xC0 | (code >> 6)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(static_cast<char>(0xE0 | (code >> 12)));
        out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (code >> 18)));
        out.append(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

class Scanner {
public:
    Scanner(std::string_view text, Handler& handler, StringValues strings)
        : rest(text), handler(handler), strings(strings)
    {
    }

    bool document()
    {
        if (!value())
            return false;
        skipSpace();
        return rest.empty();
    }

private:
    bool value()
    {
        skipSpace();
        if (rest.empty())
            return false;
        // The first character alone decides the kind. Anything unexpected, such as a stray comma,
        // falls to number, which fails because it finds no digit.
        switch (rest.front()) {
        case '{': return object();
        case '[': return array();
        case '"': {
            std::string text;
            const bool wanted = strings == StringValues::reported;
            return string(TextSink(wanted ? &text : nullptr)) && handler.string(text);
        }
        case 't': return literal("true") && handler.boolean(true);
        case 'f': return literal("false") && handler.boolean(false);
        case 'n': return literal("null") && handler.null();
        default: return number();
        }
    }

    bool object()
    {
        rest.remove_prefix(1);
        // Depth stays raised on failure, which is of no consequence since the scan ends there.
        if (++depth > maxDepth || !handler.start_object(unknownSize))
            return false;
        skipSpace();
        // The empty object is settled before the loop, because the loop demands a key on each
        // pass. That is also what refuses a trailing comma, as in {"a":1,}.
        if (take('}'))
            return leave() && handler.end_object();
        while (true) {
            skipSpace();
            std::string key;
            if (rest.empty() || rest.front() != '"' || !string(TextSink(&key)) || !handler.key(key))
                return false;
            skipSpace();
            if (!take(':') || !value())
                return false;
            skipSpace();
            if (take('}'))
                return leave() && handler.end_object();
            if (!take(','))
                return false;
        }
    }

    bool array()
    {
        rest.remove_prefix(1);
        if (++depth > maxDepth || !handler.start_array(unknownSize))
            return false;
        skipSpace();
        if (take(']'))
            return leave() && handler.end_array();
        // After a comma another value must follow: in [1,] the closing bracket reaches number and
        // is refused.
        while (true) {
            if (!value())
                return false;
            skipSpace();
            if (take(']'))
                return leave() && handler.end_array();
            if (!take(','))
                return false;
        }
    }

    // Expects rest to start at the opening quote. The sink is passed by value but holds only a
    // pointer, so its copies write to the same string.
    bool string(TextSink out)
    {
        rest.remove_prefix(1);
        while (true) {
            // Runs of plain ASCII are appended in one go. A quote, a backslash, a control byte or
            // a byte from 0x80 up ends the run and is handled below.
            std::size_t plain = 0;
            while (plain < rest.size() && rest[plain] != '"' && rest[plain] != '\\' &&
                   static_cast<unsigned char>(rest[plain]) >= 0x20 && static_cast<unsigned char>(rest[plain]) < 0x80)
                ++plain;
            out.append(rest.substr(0, plain));
            rest.remove_prefix(plain);
            if (rest.empty())
                return false;
            const unsigned char c = static_cast<unsigned char>(rest.front());
            if (c == '"') {
                rest.remove_prefix(1);
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (!escape(out))
                    return false;
                continue;
            }
            // Bytes from 0x80 up are taken a whole sequence at a time, and a length of zero fails
            // the scan.
            const std::size_t length = utf8SequenceLength(rest);
            if (length == 0)
                return false;
            out.append(rest.substr(0, length));
            rest.remove_prefix(length);
        }
    }

    bool escape(TextSink& out)
    {
        if (rest.size() < 2)
            return false;
        const char kind = rest[1];
        rest.remove_prefix(2);
        switch (kind) {
        case '"': out.append('"'); return true;
        case '\\': out.append('\\'); return true;
        case '/': out.append('/'); return true;
        case 'b': out.append('\b'); return true;
        case 'f': out.append('\f'); return true;
        case 'n': out.append('\n'); return true;
        case 'r': out.append('\r'); return true;
        case 't': out.append('\t'); return true;
        case 'u': return unicodeEscape(out);
        default: return false;
        }
    }

    bool unicodeEscape(TextSink& out)
    {
        auto code = hex4();
        if (code < 0)
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (rest.size() < 2 || rest[0] != '\\' || rest[1] != 'u')
                return false;
            rest.remove_prefix(2);
            const auto low = hex4();
            // The -1 that hex4 gives for bad digits is below this range too, so it needs no test
            // of its own.
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        appendUtf8(out, static_cast<uint32_t>(code));
        return true;
    }

    // Gives -1 when fewer than four characters are left or one is not a hex digit, and consumes
    // the digits only on success. A signed type leaves room for that -1 beside 0 to 0xFFFF.
    long hex4()
    {
        if (rest.size() < 4)
            return -1;
        long code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = sys::hexDigitValue(rest[i]);
            if (digit < 0)
                return -1;
            code = code * 16 + digit;
        }
        rest.remove_prefix(4);
        return code;
    }

    // The JSON number grammar is checked here, since from_chars also takes "inf", "nan",
    // "+1" and leading zeros.
    bool number()
    {
        std::size_t at = 0;
        const bool negative = at < rest.size() && rest[at] == '-';
        at += negative;
        // A leading zero stands alone: 012 is read as 0, and the 12 left over fails in the caller,
        // which looks for a comma, a closing bracket or the end.
        if (at < rest.size() && rest[at] == '0')
            ++at;
        else if (!digits(at))
            return false;
        bool integral = true;
        if (at < rest.size() && rest[at] == '.') {
            ++at;
            integral = false;
            if (!digits(at))
                return false;
        }
        if (at < rest.size() && (rest[at] == 'e' || rest[at] == 'E')) {
            ++at;
            integral = false;
            if (at < rest.size() && (rest[at] == '+' || rest[at] == '-'))
                ++at;
            if (!digits(at))
                return false;
        }
        const std::string_view text = rest.substr(0, at);
        rest.remove_prefix(at);
        // The spelling decides the type, not the value: 1 is reported as an integer, 1.0 and 1e0
        // as floats.
        return integral ? integer(text, negative) : floating(text);
    }

    bool digits(std::size_t& at) const
    {
        const std::size_t from = at;
        while (at < rest.size() && isDigit(rest[at]))
            ++at;
        return at > from;
    }

    // Like nlohmann's parser: an integer too large for 64 bits is reported as a float.
    bool integer(std::string_view text, bool negative)
    {
        // Negative numbers need the signed type, since from_chars takes no minus sign for an
        // unsigned one. Other integers use the unsigned type, which reaches 18446744073709551615;
        // one more goes to floating.
        if (negative) {
            int64_t value = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
            return result.ec == std::errc() ? handler.number_integer(value) : floating(text);
        }
        uint64_t value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return result.ec == std::errc() ? handler.number_unsigned(value) : floating(text);
    }

    bool floating(std::string_view text)
    {
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        // A number beyond the range of a double, such as 1e400, fails the scan instead of becoming
        // infinity.
        if (result.ec != std::errc() || !std::isfinite(value))
            return false;
        std::string spelled(text);
        return handler.number_float(value, spelled);
    }

    // Looks no further than the word itself: for truex it succeeds, and the x then fails in the
    // caller.
    bool literal(std::string_view word)
    {
        if (rest.substr(0, word.size()) != word)
            return false;
        rest.remove_prefix(word.size());
        return true;
    }

    bool take(char c)
    {
        if (rest.empty() || rest.front() != c)
            return false;
        rest.remove_prefix(1);
        return true;
    }

    // Returns true so that it can be chained in front of the handler's end event.
    bool leave()
    {
        --depth;
        return true;
    }

    // Only the four white space characters JSON allows; isspace would also take vertical tabs and
    // form feeds.
    void skipSpace()
    {
        std::size_t at = 0;
        while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t' || rest[at] == '\n' || rest[at] == '\r'))
            ++at;
        rest.remove_prefix(at);
    }

    std::string_view rest;
    Handler& handler;
    const StringValues strings;
    int depth = 0;
};

} // namespace

bool scanJson(std::string_view text, Handler& handler, StringValues strings)
{
    Scanner scanner(text, handler, strings);
    return scanner.document();
}

} // namespace orvane
