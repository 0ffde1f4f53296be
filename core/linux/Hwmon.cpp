/*
 * Turns the hwmon class directory into chips with their temperatures, fans and disk, taking
 * attribute values through the reader given to the constructor. `chips()` goes through the
 * numbered entries and hands each to `chip()`, which settles the directory that holds the
 * attributes and then gathers the parts from `temperature()` and `disk()`. Temperatures are read
 * while the list is built, whereas a fan is only noted by its path and its speed is read later by
 * `fanRpm()`. A value that cannot be read or parsed costs an optional field, a channel or a chip,
 * and the rest of the list still stands.
 */
#include "core/linux/Hwmon.h"

#include "core/format/Utf8.h"
#include "core/linux/DirectoryListing.h"
#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <algorithm>
#include <system_error>

namespace orvane::sys {

namespace fs = std::filesystem;

namespace {

constexpr double kMilliPerUnit = 1000.0;

bool present(const fs::path& path)
{
    // The overload with an error code answers false when the path cannot be examined, where the
    // other one would throw.
    std::error_code error;
    return fs::exists(path, error);
}

std::string attribute(int channel, std::string_view suffix)
{
    return "temp" + std::to_string(channel) + std::string(suffix);
}

} // namespace

AttributeReader sysfsAttributeReader()
{
    return [](const fs::path& path) { return readLine(path); };
}

std::optional<long long> parseSysfsInteger(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    return parseNumber<long long>(text);
}

std::optional<int> numberedName(std::string_view name, std::string_view prefix, std::string_view suffix)
{
    // Demands at least one character between prefix and suffix: "temp_input" has 10, the same as
    // "temp" and "_input" together, and is refused. It also keeps the length computed below from
    // wrapping.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const auto value = parseNumber<int>(digits);
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

std::vector<std::pair<int, fs::path>> numberedEntries(const fs::path& dir, std::string_view prefix,
                                                      std::string_view suffix)
{
    return DirectoryListing(dir).numbered(prefix, suffix);
}

Hwmon::Hwmon(SysRoot root, AttributeReader read, const Clock& clock, std::chrono::nanoseconds relistAfter)
    : read_(std::move(read)), hwmonClass_(root.at("/sys/class/hwmon"), clock, relistAfter)
{
}

std::vector<HwmonChip> Hwmon::chips() const
{
    std::vector<HwmonChip> chips;
    for (const auto& [index, entry] : hwmonClass_.numbered("hwmon")) {
        if (auto found = chip(entry, index))
            chips.push_back(std::move(*found));
    }
    return chips;
}

std::optional<HwmonChip> Hwmon::chip(const fs::path& entry, int index) const
{
    // `dir` moves to the device directory together with the name, so temperatures and fans are
    // then searched there too. `disk()` still gets `entry`, because it appends "device" itself.
    fs::path dir = entry;
    auto name = read_(dir / "name");
    if (!name) {
        dir = entry / "device";
        name = read_(dir / "name");
    }
    if (!name)
        return std::nullopt;

    HwmonChip chip{index, sanitizedName(*name), {}, {}, disk(entry)};
    for (const auto& [channel, path] : numberedEntries(dir, "temp", "_input")) {
        if (auto reading = temperature(dir, channel))
            chip.temperatures.push_back(std::move(*reading));
    }
    for (const auto& [channel, path] : numberedEntries(dir, "fan", "_input"))
        chip.fans.push_back(HwmonFan{channel, path});
    return chip;
}

std::optional<HwmonTemperature> Hwmon::temperature(const fs::path& dir, int channel) const
{
    // Scales one attribute of the channel, so "45000" becomes 45.0. Only a missing "_input" drops
    // the channel; a missing "_max" or "_crit" just leaves its limit unset.
    const auto millidegrees = [&](std::string_view suffix) -> std::optional<double> {
        const auto text = read_(dir / attribute(channel, suffix));
        const auto value = text ? parseSysfsInteger(*text) : std::nullopt;
        if (!value)
            return std::nullopt;
        return static_cast<double>(*value) / kMilliPerUnit;
    };
    const auto input = millidegrees("_input");
    if (!input)
        return std::nullopt;

    const fs::path labelPath = dir / attribute(channel, "_label");
    auto label = read_(labelPath);
    if (!label && present(labelPath))
        return std::nullopt; // present but unreadable: the channel is asleep, not unlabelled
    if (label)
        label = sanitizedName(*label);
    if (label && label->empty())
        label.reset(); // nothing left to show: named as a channel without a label is

    // An alarm attribute that is missing or unreadable counts as no alarm, and so does a value
    // other than 1.
    const auto alarm = [&](std::string_view suffix) {
        const auto text = read_(dir / attribute(channel, suffix));
        return text && parseSysfsInteger(*text) == 1;
    };
    return HwmonTemperature{channel,         std::move(label), *input, millidegrees("_max"), millidegrees("_crit"),
                            alarm("_max_alarm"), alarm("_crit_alarm")};
}

std::optional<HwmonDisk> Hwmon::disk(const fs::path& entry) const
{
    const auto disks = [](const fs::path& blockDir) {
        std::vector<std::string> names;
        std::error_code error;
        // A missing or unreadable directory sets `error` and yields no names, which the caller
        // takes as a chip without a disk.
        for (fs::directory_iterator it(blockDir, error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        // Directory order is unspecified, so sorting keeps `names.front()` the same from one call
        // to the next.
        std::sort(names.begin(), names.end());
        return names;
    };
    const fs::path blockDir = entry / "device" / "block";
    const auto names = disks(blockDir);
    if (names.empty())
        return std::nullopt;

    HwmonDisk disk{names.front(), std::nullopt};
    // `rotational` stays unset when the attribute gives no number, so an unknown kind is not
    // mistaken for a disk without rotation.
    if (const auto text = read_(blockDir / disk.name / "queue" / "rotational")) {
        if (const auto value = parseSysfsInteger(*text))
            disk.rotational = *value != 0;
    }
    return disk;
}

std::optional<double> Hwmon::fanRpm(const HwmonFan& fan) const
{
    const auto text = read_(fan.input);
    const auto value = text ? parseSysfsInteger(*text) : std::nullopt;
    // Zero is passed on as a reading; a negative number counts as no reading.
    if (!value || *value < 0)
        return std::nullopt;
    return static_cast<double>(*value);
}

} // namespace orvane::sys
