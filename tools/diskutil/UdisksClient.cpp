#include "tools/diskutil/UdisksClient.h"

#include "core/linux/BusAddress.h"
#include "core/linux/BusConnection.h"

#include <systemd/sd-bus.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::diskutil {

namespace {

const char* const blockInterface = "org.freedesktop.UDisks2.Block";
const char* const ataInterface = "org.freedesktop.UDisks2.Drive.Ata";
const char* const nvmeInterface = "org.freedesktop.UDisks2.NVMe.Controller";

// The property types these interfaces use; anything else is left out.
using Value = std::variant<std::monostate, uint64_t, bool, std::string, std::vector<std::string>>;
using Properties = std::map<std::string, Value>;

// Reads a reply from its start. A step the library refuses (a malformed body, or a value not
// read through) marks the reply broken, and a broken reply tells nothing.
class Cursor {
public:
    explicit Cursor(sd_bus_message* message) : message_(message) {}

    bool broken() const { return broken_; }

    // Walks the dictionary at the cursor, keyed by text or object paths, calling `each(key)`
    // with the cursor on every entry's value, which `each` reads or skips. Anything else there
    // is skipped.
    template <typename Each>
    void forEachEntry(Each each)
    {
        char type = 0;
        const char* contents = nullptr;
        if (!step(sd_bus_message_peek_type(message_, &type, &contents)))
            return;
        const std::string_view entry = contents ? contents : "";
        if (type != SD_BUS_TYPE_ARRAY || entry.size() < 4 || entry[0] != SD_BUS_TYPE_DICT_ENTRY_BEGIN
            || (entry[1] != SD_BUS_TYPE_STRING && entry[1] != SD_BUS_TYPE_OBJECT_PATH)) {
            skip();
            return;
        }
        const std::string inner(entry.substr(1, entry.size() - 2));
        if (!step(sd_bus_message_enter_container(message_, SD_BUS_TYPE_ARRAY, contents)))
            return;
        while (!broken_ && step(sd_bus_message_enter_container(message_, SD_BUS_TYPE_DICT_ENTRY, inner.c_str()))) {
            const char* key = nullptr;
            if (step(sd_bus_message_read_basic(message_, inner[0], &key)))
                each(std::string(key ? key : ""));
            step(sd_bus_message_exit_container(message_));
        }
        step(sd_bus_message_exit_container(message_));
    }

    // The variant at the cursor, when it holds one of the property types.
    Value value()
    {
        char type = 0;
        const char* contents = nullptr;
        if (!step(sd_bus_message_peek_type(message_, &type, &contents)))
            return {};
        if (type != SD_BUS_TYPE_VARIANT || !step(sd_bus_message_enter_container(message_, SD_BUS_TYPE_VARIANT, contents))) {
            skip();
            return {};
        }
        const Value inner = held(contents ? contents : "");
        step(sd_bus_message_exit_container(message_));
        return inner;
    }

    void skip() { step(sd_bus_message_skip(message_, nullptr)); }

private:
    // True when the step took something; a failed one marks the reply broken.
    bool step(int result)
    {
        if (result < 0)
            broken_ = true;
        return result > 0;
    }

    Value held(std::string_view type)
    {
        if (type == "t")
            return basic<uint64_t>(SD_BUS_TYPE_UINT64);
        if (type == "b")
            return basic<int>(SD_BUS_TYPE_BOOLEAN) != 0;
        if (type == "o") {
            const char* path = basic<const char*>(SD_BUS_TYPE_OBJECT_PATH);
            return std::string(path ? path : "");
        }
        if (type == "as")
            return texts();
        skip();
        return {};
    }

    template <typename T>
    T basic(char type)
    {
        T read{};
        step(sd_bus_message_read_basic(message_, type, &read));
        return read;
    }

    std::vector<std::string> texts()
    {
        std::vector<std::string> read;
        if (!step(sd_bus_message_enter_container(message_, SD_BUS_TYPE_ARRAY, "s")))
            return read;
        for (const char* text = nullptr; step(sd_bus_message_read_basic(message_, SD_BUS_TYPE_STRING, &text)); text = nullptr)
            read.emplace_back(text ? text : "");
        step(sd_bus_message_exit_container(message_));
        return read;
    }

    sd_bus_message* message_;
    bool broken_ = false;
};

Properties propertiesAt(Cursor& cursor)
{
    Properties properties;
    cursor.forEachEntry([&](const std::string& name) { properties[name] = cursor.value(); });
    return properties;
}

// A property of the expected type; none when it is missing or of another type.
template <typename T>
std::optional<T> property(const Properties& properties, const char* name)
{
    const auto found = properties.find(name);
    if (found == properties.end() || !std::holds_alternative<T>(found->second))
        return std::nullopt;
    return std::get<T>(found->second);
}

void takeInterface(const std::string& object, const std::string& interface, const Properties& properties, UdisksDrives& drives)
{
    if (interface == blockInterface) {
        const auto drive = property<std::string>(properties, "Drive");
        const auto device = property<uint64_t>(properties, "DeviceNumber");
        if (drive && drive->size() > 1 && device) // "/" stands for no drive
            drives.driveOfDevice[*device] = *drive;
    } else if (interface == ataInterface) {
        drives.ata[object] = {.supported = property<bool>(properties, "SmartSupported"),
                              .enabled = property<bool>(properties, "SmartEnabled"),
                              .failing = property<bool>(properties, "SmartFailing"),
                              .updated = property<uint64_t>(properties, "SmartUpdated").value_or(0)};
    } else if (interface == nvmeInterface) {
        drives.nvme[object] = {.criticalWarnings = property<std::vector<std::string>>(properties, "SmartCriticalWarning"),
                               .updated = property<uint64_t>(properties, "SmartUpdated").value_or(0)};
    }
}

// The reply of GetManagedObjects: a{oa{sa{sv}}}.
std::optional<UdisksDrives> drivesIn(sd_bus_message* reply)
{
    UdisksDrives drives;
    Cursor cursor(reply);
    cursor.forEachEntry([&](const std::string& object) {
        cursor.forEachEntry([&](const std::string& interface) { takeInterface(object, interface, propertiesAt(cursor), drives); });
    });
    if (cursor.broken())
        return std::nullopt;
    return drives;
}

} // namespace

std::optional<UdisksDrives> askUdisks(std::chrono::milliseconds timeLimit)
{
    // Connecting, the login and Hello count against the same deadline as the call.
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    sys::BusConnection bus(sys::systemBusAddress());
    if (bus.open(deadline) != sys::BusReach::answered)
        return std::nullopt;
    const auto reply = bus.call({.service = "org.freedesktop.UDisks2",
                                 .path = "/org/freedesktop/UDisks2",
                                 .interface = "org.freedesktop.DBus.ObjectManager",
                                 .member = "GetManagedObjects"},
                                deadline);
    if (!reply)
        return std::nullopt;
    return drivesIn(reply.get());
}

} // namespace orvane::diskutil
