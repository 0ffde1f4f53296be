/*
 * Reads the JSON text of a history and yields a HistoryFile, or nothing if the text breaks a rule.
 * decodeHistory passes the text to scanJson, which reports what it meets to a HistoryReader as
 * events. The reader is a state machine: `where` says which object or array is open, and the point
 * or month under construction is stored when its closing bracket arrives. Values under unknown
 * keys take a skip path that is tried before the state is looked at. A result comes out only if
 * the scan succeeds and the reader has reached its end with both top-level keys seen.
 */
#include "core/history/HistoryFileFormat.h"
#include "core/history/HistoryTime.h"
#include "core/history/JsonScanner.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>

namespace orvane {

namespace {

using Json = nlohmann::json;

enum class PointKey { t, cpu, mem, disk, battery, down, up, temp, other };

constexpr std::array<std::pair<std::string_view, PointKey>, 8> pointKeys{{
    {"t", PointKey::t},
    {"cpu", PointKey::cpu},
    {"mem", PointKey::mem},
    {"disk", PointKey::disk},
    {"battery", PointKey::battery},
    {"down", PointKey::down},
    {"up", PointKey::up},
    {"temp", PointKey::temp},
}};

// A written point takes about this many characters; a guess that saves regrowing the list.
constexpr std::size_t approximatePointSize = 150;

// The position in the enum is the bit: t gives 1, cpu 2, down 32. Reordering PointKey is harmless,
// since the bits never leave memory.
constexpr unsigned bit(PointKey key) { return 1u << static_cast<unsigned>(key); }

// 1 + 2 + 4 + 8 + 32 + 64 = 111. Battery (16) and temp (128) are left out because a point may lack
// them.
constexpr unsigned requiredKeys = bit(PointKey::t) | bit(PointKey::cpu) | bit(PointKey::mem) |
                                  bit(PointKey::disk) | bit(PointKey::down) | bit(PointKey::up);

PointKey pointKeyFromName(std::string_view name)
{
    for (const auto& [text, key] : pointKeys)
        if (text == name)
            return key;
    return PointKey::other;
}

// Streams the text into a HistoryFile without building a document, which keeps loading a
// week of points fast. Returning false from any event stops the parse: the file is unreadable.
class HistoryReader final : public nlohmann::json_sax<Json> {
public:
    HistoryFile history;

    // Reaching `done` is not enough: the text {} gets there without either key.
    bool complete() const { return where == Where::done && hasPoints && hasMonthly; }

    bool null() override
    {
        if (skipScalar())
            return true;
        // Null is a value only for the two optional readings. The reset matters when a key is
        // repeated: a battery of 0.5 followed by a battery of null ends up absent.
        if (where != Where::point || (pointKey != PointKey::battery && pointKey != PointKey::temp))
            return false;
        (pointKey == PointKey::battery ? point.battery : point.temp).reset();
        seen |= bit(pointKey);
        return true;
    }
    bool boolean(bool) override { return skipScalar(); }
    bool number_integer(number_integer_t value) override
    {
        return skipScalar() || (where == Where::point && pointNumber(static_cast<double>(value)));
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        if (skipScalar())
            return true;
        // Month amounts are accepted from this event alone, so one reported as signed or floating
        // point fails the file. A third amount fails here, a missing one in end_array.
        if (where == Where::month) {
            if (monthCount == 2)
                return false;
            monthValues[monthCount++] = value;
            return true;
        }
        return where == Where::point && pointNumber(static_cast<double>(value));
    }
    bool number_float(number_float_t value, const string_t&) override
    {
        return skipScalar() || (where == Where::point && pointNumber(value));
    }
    bool string(string_t&) override { return skipScalar(); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override
    {
        if (skipDepth > 0 || skipNext)
            return enterSkipped();
        switch (where) {
        case Where::start: where = Where::top; return true;
        // Point and key bits start afresh, so a key missing here cannot be covered by the previous
        // point's.
        case Where::points: where = Where::point; point = HistoryPoint{}; seen = 0; return true;
        case Where::top:
            if (topKey != TopKey::monthly)
                return false;
            where = Where::monthly;
            hasMonthly = true;
            // If the key is repeated, the last object replaces the earlier one instead of merging
            // with it.
            history.monthly.clear();
            return true;
        default: return false;
        }
    }

    bool end_object() override
    {
        if (skipDepth > 0)
            return leaveSkipped();
        switch (where) {
        case Where::point:
            // Extra bits do not matter, only absent ones: without "up", seen lacks 64 and the
            // whole file is refused.
            if ((seen & requiredKeys) != requiredKeys)
                return false;
            history.points.push_back(point);
            where = Where::points;
            return true;
        case Where::monthly: where = Where::top; return true;
        case Where::top: where = Where::done; return true;
        default: return false;
        }
    }

    bool start_array(std::size_t) override
    {
        if (skipDepth > 0 || skipNext)
            return enterSkipped();
        if (where == Where::top && topKey == TopKey::points) {
            where = Where::points;
            hasPoints = true;
            history.points.clear();
            return true;
        }
        if (where == Where::monthly) {
            where = Where::month;
            monthCount = 0;
            return true;
        }
        return false;
    }

    bool end_array() override
    {
        if (skipDepth > 0)
            return leaveSkipped();
        if (where == Where::points) {
            where = Where::top;
            return true;
        }
        if (where == Where::month && monthCount == 2) {
            // A month named twice keeps its later amounts.
            history.monthly[monthKey] = monthValues;
            where = Where::monthly;
            return true;
        }
        return false;
    }

    bool key(string_t& name) override
    {
        // Names inside a skipped value must not touch topKey, pointKey or monthKey, which belong
        // to the level outside it.
        if (skipDepth > 0)
            return true;
        switch (where) {
        case Where::top:
            topKey = name == "points" ? TopKey::points : name == "monthly" ? TopKey::monthly : TopKey::other;
            skipNext = topKey == TopKey::other;
            return true;
        case Where::point:
            pointKey = pointKeyFromName(name);
            skipNext = pointKey == PointKey::other;
            return true;
        case Where::monthly: monthKey = name; return true;
        default: return false;
        }
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    enum class Where { start, top, points, point, monthly, month, done };
    enum class TopKey { points, monthly, other };

    // A scalar that belongs to a skipped value (under a key of another name) is consumed here.
    bool skipScalar()
    {
        if (skipDepth > 0)
            return true;
        if (!skipNext)
            return false;
        skipNext = false;
        return true;
    }
    // skipNext covers just the opening bracket; from there the depth counts. For "x":{"a":[1]} it
    // goes 1, 2, 1, 0, and `where` is the same afterwards as before, so reading resumes at the
    // next key.
    bool enterSkipped()
    {
        skipNext = false;
        ++skipDepth;
        return true;
    }
    bool leaveSkipped()
    {
        --skipDepth;
        return true;
    }

    // Stores a number under the key read last. The key's bit is set only after the value was
    // accepted, and a time outside the clock's range fails the file like a number that is not
    // finite.
    bool pointNumber(double value)
    {
        if (!std::isfinite(value))
            return false;
        switch (pointKey) {
        case PointKey::t: {
            const auto t = timeFromHistorySeconds(value);
            if (!t)
                return false;
            point.t = *t;
            break;
        }
        case PointKey::cpu: point.cpu = value; break;
        case PointKey::mem: point.mem = value; break;
        case PointKey::disk: point.disk = value; break;
        case PointKey::battery: point.battery = value; break;
        case PointKey::down: point.down = value; break;
        case PointKey::up: point.up = value; break;
        case PointKey::temp: point.temp = value; break;
        case PointKey::other: return false;
        }
        seen |= bit(pointKey);
        return true;
    }

    Where where = Where::start;
    TopKey topKey = TopKey::other;
    bool hasPoints = false;
    bool hasMonthly = false;
    bool skipNext = false; // the next value belongs to a key of another name
    int skipDepth = 0;     // open arrays and objects inside a skipped value

    HistoryPoint point;
    PointKey pointKey = PointKey::other;
    unsigned seen = 0;

    std::string monthKey;
    MonthTraffic monthValues{};
    int monthCount = 0;
};

} // namespace

std::optional<HistoryFile> decodeHistory(std::string_view text)
{
    HistoryReader reader;
    // For 1,500,000 characters this reserves room for 10,000 points; a wrong guess costs memory or
    // a regrowth, not correctness.
    reader.history.points.reserve(text.size() / approximatePointSize);
    const bool parsed = scanJson(text, reader, StringValues::checkedOnly);
    if (!parsed || !reader.complete())
        return std::nullopt;
    // The move is needed: a member of a local object is not moved implicitly on return, so all
    // points would be copied.
    return std::move(reader.history);
}

} // namespace orvane
