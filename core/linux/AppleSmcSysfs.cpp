/*
 * Looks up controller keys by name from two sources in the same device folder. The driver's table
 * comes first: a binary search finds the key's index, select writes it, and the key_at_index
 * attributes then describe that key. Once a selection fails the writer is dropped for good, and
 * this and later lookups are built from the fan and temperature attributes. The selection is state
 * in the driver, so a select has to come before the attributes are read.
 */
#include "core/linux/AppleSmcSysfs.h"

#include "core/linux/ReadFile.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace orvane::sys {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> bigEndian16(std::uint16_t value)
{
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xff)};
}

// "F0Ac" → 0: the SMC's fan number of a fan-speed key.
std::optional<int> fanOfSpeedKey(const std::string& name)
{
    return numberedName(name, "F", "Ac");
}

} // namespace

// Signed fixed point with eight fraction bits: 42.5 becomes 10880, or 0x2A80, stored as 0x2A 0x80.
// Clamping comes before the cast, because converting a double outside the integer's range is
// undefined.
SmcKeyValue sp78Value(double celsius)
{
    const double scaled = std::clamp(std::round(celsius * 256.0), -32768.0, 32767.0);
    return {"sp78", bigEndian16(static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled)))};
}

// Unsigned with two fraction bits: 2000 becomes 8000, or 0x1F40. Negative speeds become 0, and the
// highest that fits is 16383.75.
SmcKeyValue fpe2Value(double rpm)
{
    const double scaled = std::clamp(std::round(rpm * 4.0), 0.0, 65535.0);
    return {"fpe2", bigEndian16(static_cast<std::uint16_t>(scaled))};
}

SmcKeyValue ui8Value(unsigned count)
{
    return {"ui8 ", {static_cast<std::uint8_t>(std::min(count, 255u))}};
}

SmcKeyValue fanCountValue(std::size_t fans)
{
    constexpr std::size_t mostReported = 9;
    return ui8Value(static_cast<unsigned>(std::min(fans, mostReported)));
}

AppleSmcSysfs::AppleSmcSysfs(SysRoot root, std::unique_ptr<SmcIndexWriter> writer, AttributeReader read)
    : dir_(root.at(kDevice)), writer_(std::move(writer)), read_(std::move(read))
{
}

bool AppleSmcSysfs::present(const SysRoot& root)
{
    std::error_code error;
    return fs::is_directory(root.at(kDevice), error);
}

std::optional<SmcKeyValue> AppleSmcSysfs::key(const std::string& name)
{
    if (writer_ && read_(dir_ / "key_count")) {
        auto value = tableKey(name);
        // tableKey may have dropped the writer. If it is still there, the table's answer stands
        // even when empty, and nothing is synthesised in its place.
        if (writer_)
            return value;
    }
    return synthesisedKey(name);
}

std::optional<SmcKeyValue> AppleSmcSysfs::tableKey(const std::string& name)
{
    const auto index = tableIndex(name);
    // Needed even after tableIndex, since an index from the cache comes without any selection.
    if (!index || !select(*index))
        return std::nullopt;
    const auto type = read_(dir_ / "key_at_index_type");
    const auto lengthText = read_(dir_ / "key_at_index_data_length");
    const long long length = lengthText ? parseSysfsInteger(*lengthText).value_or(-1) : -1;
    const auto data = readFile(dir_ / "key_at_index_data");
    if (!type || length < 0 || !data)
        return std::nullopt;
    // The stated length may exceed the bytes actually read, so the smaller of the two bounds the
    // copy.
    const auto size = std::min(static_cast<std::size_t>(length), data->size());
    return SmcKeyValue{*type, std::vector<std::uint8_t>(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(size))};
}

bool AppleSmcSysfs::select(std::uint32_t index)
{
    if (writer_ && writer_->select(index))
        return true;
    writer_.reset(); // not root after all: the hwmon attributes are all there is
    return false;
}

std::optional<std::string> AppleSmcSysfs::nameAt(std::uint32_t index)
{
    if (!select(index))
        return std::nullopt;
    return read_(dir_ / "key_at_index_name");
}

// The driver keeps its keys sorted by code, which for four ASCII characters is text order.
std::optional<std::uint32_t> AppleSmcSysfs::tableIndex(const std::string& name)
{
    if (const auto cached = indexCache_.find(name); cached != indexCache_.end())
        return cached->second;
    const auto countText = read_(dir_ / "key_count");
    const auto count = countText ? parseSysfsInteger(*countText) : std::nullopt;
    if (!count || *count <= 0 || *count > 0xffffffffLL)
        return std::nullopt;

    // The range still to search is low up to but not including high. A failed read gives up
    // without caching, so a later call can search again.
    std::uint32_t low = 0;
    std::uint32_t high = static_cast<std::uint32_t>(*count);
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const auto found = nameAt(middle);
        if (!found)
            return std::nullopt;
        if (*found == name)
            return indexCache_[name] = middle;
        if (*found < name)
            low = middle + 1;
        else
            high = middle;
    }
    // Absence is cached as well, which spares a repeated lookup of an unknown key the whole
    // search.
    return indexCache_[name] = std::nullopt;
}

std::optional<SmcKeyValue> AppleSmcSysfs::synthesisedKey(const std::string& name) const
{
    const auto fans = numberedEntries(dir_, "fan", "_input");
    if (name == "FNum")
        return fanCountValue(fans.size());
    if (const auto fan = fanOfSpeedKey(name)) {
        for (const auto& [channel, path] : fans) {
            // Fan keys count from 0 and hwmon channels from 1, so F0Ac is read from fan1_input.
            if (channel != *fan + 1)
                continue;
            const auto text = read_(path);
            const auto rpm = text ? parseSysfsInteger(*text) : std::nullopt;
            if (!rpm)
                return std::nullopt;
            return fpe2Value(static_cast<double>(*rpm));
        }
        return std::nullopt;
    }
    for (const auto& [channel, input] : numberedEntries(dir_, "temp", "_input")) {
        // A channel without a readable label compares unequal and is passed over.
        if (read_(dir_ / ("temp" + std::to_string(channel) + "_label")) != name)
            continue;
        const auto text = read_(input);
        const auto milli = text ? parseSysfsInteger(*text) : std::nullopt;
        if (!milli)
            return std::nullopt;
        // The attribute is in thousandths of a degree: 42500 gives 42.5.
        return sp78Value(static_cast<double>(*milli) / 1000.0);
    }
    return std::nullopt;
}

} // namespace orvane::sys
