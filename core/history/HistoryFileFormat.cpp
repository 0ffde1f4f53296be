#include "core/history/HistoryFileFormat.h"

#include "core/history/HistoryTime.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace orvane {

namespace {

class Writer {
public:
    explicit Writer(size_t pointCount) { text.reserve(64 + pointCount * 110); }

    bool number(double value)
    {
        if (!std::isfinite(value))
            return false;
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text.append(buffer, result.ptr);
        return true;
    }

    void number(uint64_t value)
    {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text.append(buffer, result.ptr);
    }

    void string(std::string_view value)
    {
        text += '"';
        for (const char c : value) {
            if (c == '"' || c == '\\') {
                text += '\\';
                text += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                text += escaped;
            } else {
                text += c;
            }
        }
        text += '"';
    }

    void raw(std::string_view part) { text += part; }

    std::string text;
};

bool writePoint(Writer& out, const HistoryPoint& p)
{
    bool finite = true;
    const auto field = [&](std::string_view key, double value) {
        out.raw(key);
        finite = out.number(value) && finite;
    };
    field("{\"t\":", historySeconds(p.t));
    field(",\"cpu\":", p.cpu);
    field(",\"mem\":", p.mem);
    field(",\"disk\":", p.disk);
    if (p.battery)
        field(",\"battery\":", *p.battery);
    field(",\"down\":", p.down);
    field(",\"up\":", p.up);
    if (p.temp)
        field(",\"temp\":", *p.temp);
    out.raw("}");
    return finite;
}

} // namespace

std::optional<std::string> encodeHistory(const HistoryFile& history)
{
    Writer out(history.points.size());
    out.raw("{\"points\":[");
    for (size_t i = 0; i < history.points.size(); ++i) {
        if (i > 0)
            out.raw(",");
        if (!writePoint(out, history.points[i]))
            return std::nullopt;
    }
    out.raw("],\"monthly\":{");
    bool first = true;
    for (const auto& [key, traffic] : history.monthly) {
        if (!first)
            out.raw(",");
        first = false;
        out.string(key);
        out.raw(":[");
        out.number(traffic[0]);
        out.raw(",");
        out.number(traffic[1]);
        out.raw("]");
    }
    out.raw("}}");
    return std::move(out.text);
}

} // namespace orvane
