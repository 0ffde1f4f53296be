#pragma once

#include "core/linux/Clock.h"
#include "core/linux/DirectoryListing.h"
#include "core/linux/SysRoot.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::sys {

// Reads one sysfs attribute; nothing when it is missing or answers EIO, ENODATA or EAGAIN.
// A seam: tests hand in a reader that fails like a sleeping sensor, since running as root
// makes file permissions useless for that.
using AttributeReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

// The default reader: the attribute's first line.
AttributeReader sysfsAttributeReader();

// An integer attribute ("45000\n", "-5000\n"); nothing for anything else.
std::optional<long long> parseSysfsInteger(std::string_view text);

struct HwmonTemperature {
    int channel = 0; // N of tempN_*
    std::optional<std::string> label;
    double celsius = 0;
    std::optional<double> maxCelsius;
    std::optional<double> critCelsius;
    bool maxAlarm = false;
    bool critAlarm = false;
};

struct HwmonFan {
    int channel = 0; // N of fanN_*
    std::filesystem::path input;
};

// The disk a drive-temperature chip sits on.
struct HwmonDisk {
    std::string name; // "sda"
    std::optional<bool> rotational;
};

struct HwmonChip {
    int index = 0; // N of hwmonN
    std::string name;
    std::vector<HwmonTemperature> temperatures; // by channel; unreadable channels left out
    std::vector<HwmonFan> fans;                 // by channel; every fanN_input present
    std::optional<HwmonDisk> disk;
};

// Every chip under /sys/class/hwmon, by index. Old drivers keep their attributes in the
// chip's device directory, so that is searched when the chip's own has no name. The class
// directory is listed again once `relistAfter` has passed (by default on every read). Chip
// names and channel labels are a driver's free text and end up on screen, so they are cleaned
// as process names are (`sanitizedName`); a label with nothing left is no label.
class Hwmon {
public:
    explicit Hwmon(SysRoot root, AttributeReader read = sysfsAttributeReader(),
                   const Clock& clock = SystemClock::instance(), std::chrono::nanoseconds relistAfter = {});

    std::vector<HwmonChip> chips() const;

    // A fan's speed in revolutions per minute, read now.
    std::optional<double> fanRpm(const HwmonFan& fan) const;

private:
    std::optional<HwmonChip> chip(const std::filesystem::path& entry, int index) const;
    std::optional<HwmonTemperature> temperature(const std::filesystem::path& dir, int channel) const;
    std::optional<HwmonDisk> disk(const std::filesystem::path& entry) const;

    AttributeReader read_;
    mutable DirectoryListing hwmonClass_;
};

// The N of names such as "hwmon3" or "temp2_input" for the given prefix and suffix.
std::optional<int> numberedName(std::string_view name, std::string_view prefix, std::string_view suffix);

// The entries of a directory named prefix<N>suffix, as (N, path) sorted by N.
std::vector<std::pair<int, std::filesystem::path>> numberedEntries(const std::filesystem::path& dir,
                                                                   std::string_view prefix,
                                                                   std::string_view suffix = "");

} // namespace orvane::sys
