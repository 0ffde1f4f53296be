#include "core/history/HistoryFileFormat.h"

#include "core/history/HistoryTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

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

std::optional<std::string> pointText(const HistoryPoint& point)
{
    Writer out(1);
    if (!writePoint(out, point))
        return std::nullopt;
    return std::move(out.text);
}

// The end of the file after the points.
void writeMonthly(Writer& out, const std::map<std::string, MonthTraffic>& monthly)
{
    out.raw("],\"monthly\":{");
    bool first = true;
    for (const auto& [key, traffic] : monthly) {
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
    writeMonthly(out, history.monthly);
    return std::move(out.text);
}

std::optional<std::string_view> HistoryEncoder::encode(const HistoryFile& history)
{
    // Nothing is reusable until this call succeeds: one that fails or throws half way has moved
    // texts out.
    const size_t known = std::exchange(known_, 0);
    const auto knownEnd = points_.begin() + static_cast<std::ptrdiff_t>(known);
    // The points usually are the previous ones, less a few at the front, with new ones after.
    size_t previous = history.points.empty()
        ? known
        : static_cast<size_t>(std::find(points_.begin(), knownEnd, history.points.front()) - points_.begin());
    made_.clear();
    made_.reserve(history.points.size());
    size_t length = 0;
    for (const HistoryPoint& point : history.points) {
        if (previous < known && points_[previous] == point) {
            made_.push_back(std::move(texts_[previous++]));
        } else {
            previous = known;
            auto text = pointText(point);
            if (!text)
                return std::nullopt;
            made_.push_back(std::move(*text));
        }
        length += made_.back().size() + 1;
    }

    Writer out(0);
    out.text = std::move(text_);
    out.text.clear();
    out.text.reserve(length + 64 + history.monthly.size() * 48);
    out.raw("{\"points\":[");
    for (size_t index = 0; index < made_.size(); ++index) {
        if (index > 0)
            out.raw(",");
        out.raw(made_[index]);
    }
    writeMonthly(out, history.monthly);
    text_ = std::move(out.text);
    points_.assign(history.points.begin(), history.points.end());
    std::swap(texts_, made_);
    known_ = points_.size();
    return std::string_view(text_);
}

} // namespace orvane
