#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::sys {

// Small helpers for plain text such as procfs and sysfs files: no locale.

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The first blank-separated word and what follows it.
constexpr std::pair<std::string_view, std::string_view> splitFirstWord(std::string_view line)
{
    line = trim(line);
    size_t end = 0;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    return {line.substr(0, end), line.substr(end)};
}

// The whole text as a number (an integer in `base`, when given); nothing when anything else
// is in it or it does not fit the type.
template <typename Number, typename... Base>
std::optional<Number> parseNumber(std::string_view text, Base... base)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base...);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

inline std::optional<uint64_t> parseUnsigned(std::string_view text) { return parseNumber<uint64_t>(text); }
inline std::optional<int64_t> parseSigned(std::string_view text) { return parseNumber<int64_t>(text); }
inline std::optional<double> parseDouble(std::string_view text) { return parseNumber<double>(text); }

// The value of one hexadecimal digit, -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The fields of a line separated by runs of spaces and tabs.
std::vector<std::string_view> blankSeparatedFields(std::string_view line);

// The fields of a line separated by single tabs, empty ones included.
std::vector<std::string_view> tabSeparatedFields(std::string_view line);

// Iterates the pieces of a text: its lines, or its words (runs of non-blank characters).
template <bool Words>
class Pieces {
public:
    explicit Pieces(std::string_view text) : text_(text) {}

    class iterator {
    public:
        explicit iterator(std::optional<std::string_view> rest) : rest_(rest) { advance(); }
        std::string_view operator*() const { return current_; }
        iterator& operator++()
        {
            advance();
            return *this;
        }
        bool operator==(const iterator& other) const { return rest_.has_value() == other.rest_.has_value(); }

    private:
        void advance()
        {
            if (!rest_)
                return;
            std::string_view& rest = *rest_;
            if (Words) {
                while (!rest.empty() && isBlank(rest.front()))
                    rest.remove_prefix(1);
            }
            if (rest.empty()) {
                rest_.reset();
                return;
            }
            size_t end = 0;
            if (Words) {
                while (end < rest.size() && !isBlank(rest[end]))
                    ++end;
            } else {
                end = std::min(rest.find('\n'), rest.size());
            }
            current_ = rest.substr(0, end);
            rest.remove_prefix(end < rest.size() ? end + 1 : end);
        }

        std::optional<std::string_view> rest_; // nothing once past the last piece
        std::string_view current_;
    };

    iterator begin() const { return iterator(text_); }
    iterator end() const { return iterator(std::nullopt); }

private:
    std::string_view text_;
};

using Lines = Pieces<false>;
using Words = Pieces<true>;

// The first N words of a line, taken without allocating: for the columns of a table read on
// every sample. `count` is how many words the line has, at most N.
template <size_t N>
struct LeadingWords {
    std::array<std::string_view, N> words{};
    size_t count = 0;

    bool complete() const { return count == N; }
    std::string_view operator[](size_t index) const { return words[index]; }
};

template <size_t N>
LeadingWords<N> leadingWords(std::string_view line)
{
    LeadingWords<N> leading;
    for (std::string_view word : Words(line)) {
        if (leading.complete())
            break;
        leading.words[leading.count++] = word;
    }
    return leading;
}

} // namespace orvane::sys
