/*
 * Writes a HistoryFile as compact JSON, either whole or in pieces that reuse text from earlier
 * calls. Both ways go through writePoint and writeMonthly, which keeps their output alike. The
 * encoder looks for the stretch of held points that the new history begins with, drops held points
 * on either side of it and appends the rest. points_, lengths_ and joined_ from start_ on must
 * describe the same points in the same order, so the append and drop helpers change them together.
 */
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
        // Without a precision, std::to_chars writes the shortest text that reads back as the same
        // double, at most 24 characters, so the buffer suffices.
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
        // The number is written first so that an earlier failure does not short-circuit it. After
        // a failure the text has a key without a value, and callers must discard it.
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

constexpr std::string_view pointsHead = "{\"points\":[";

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
    out.raw(pointsHead);
    for (size_t i = 0; i < history.points.size(); ++i) {
        if (i > 0)
            out.raw(",");
        if (!writePoint(out, history.points[i]))
            return std::nullopt;
    }
    writeMonthly(out, history.monthly);
    return std::move(out.text);
}

std::optional<HistoryEncoder::Pieces> HistoryEncoder::encode(const HistoryFile& history)
{
    try {
        return encodeHeld(history);
    } catch (...) {
        forgetAll(); // the texts, lengths and points may no longer match
        throw;
    }
}

std::optional<HistoryEncoder::Pieces> HistoryEncoder::encodeHeld(const HistoryFile& history)
{
    const auto& points = history.points;
    // The points usually are the held ones, less a few at the front, with new ones after.
    const auto first = points.empty() ? points_.end() : std::find(points_.begin(), points_.end(), points.front());
    // Holding A B C and given B C D, skipped is 1 and matched 2, so A goes and only D is encoded.
    // With no common point, skipped is the full count and everything held is dropped.
    const auto skipped = static_cast<size_t>(first - points_.begin());
    size_t matched = 0;
    while (skipped + matched < points_.size() && matched < points.size() && points_[skipped + matched] == points[matched])
        ++matched;
    // The back goes first because its count is taken from the full size; after dropFront the
    // subtraction could wrap below zero.
    dropBack(points_.size() - skipped - matched);
    dropFront(skipped);
    for (size_t index = matched; index < points.size(); ++index) {
        // Points appended before a failing one stay held with their text, so the next call can
        // still match them.
        if (!append(points[index]))
            return std::nullopt;
    }
    // What was skipped over is let go of once it is half the text.
    if (start_ > joined_.size() / 2) {
        joined_.erase(0, start_);
        start_ = 0;
    }
    Writer tail(0);
    writeMonthly(tail, history.monthly);
    tail_ = std::move(tail.text);
    std::string_view joined = std::string_view(joined_).substr(start_);
    if (!joined.empty())
        joined.remove_suffix(1); // the comma after the last point
    return Pieces{pointsHead, joined, tail_};
}

// The text is made before anything held changes, so a refused point leaves no trace. The stored
// length counts the comma, which keeps both drops on point boundaries.
bool HistoryEncoder::append(const HistoryPoint& point)
{
    const auto text = pointText(point);
    if (!text)
        return false;
    joined_.append(*text).push_back(',');
    lengths_.push_back(text->size() + 1);
    points_.push_back(point);
    return true;
}

// Moves start_ past the text without erasing it, sparing a shift of the remaining text for each
// point. The count must not exceed the points held.
void HistoryEncoder::dropFront(size_t count)
{
    for (; count > 0; --count) {
        start_ += lengths_.front();
        lengths_.pop_front();
        points_.pop_front();
    }
}

// Here the text is really cut, since the next point is appended at its end.
void HistoryEncoder::dropBack(size_t count)
{
    for (; count > 0; --count) {
        joined_.resize(joined_.size() - lengths_.back());
        lengths_.pop_back();
        points_.pop_back();
    }
}

// tail_ can stay, as encodeHeld rebuilds it before handing out pieces.
void HistoryEncoder::forgetAll()
{
    points_.clear();
    lengths_.clear();
    joined_.clear();
    start_ = 0;
}

} // namespace orvane
