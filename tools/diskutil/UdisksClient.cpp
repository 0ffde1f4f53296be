#include "tools/diskutil/UdisksClient.h"

#include <dbus/dbus.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvane::diskutil {

namespace {

const char* const service = "org.freedesktop.UDisks2";
const char* const blockInterface = "org.freedesktop.UDisks2.Block";
const char* const ataInterface = "org.freedesktop.UDisks2.Drive.Ata";
const char* const nvmeInterface = "org.freedesktop.UDisks2.NVMe.Controller";

// The property types these interfaces use; anything else is left out.
using Value = std::variant<std::monostate, uint64_t, bool, std::string, std::vector<std::string>>;
using Properties = std::map<std::string, Value>;

struct ConnectionClose {
    void operator()(DBusConnection* connection) const
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};

class Error {
public:
    Error() { dbus_error_init(&error_); }
    ~Error() { dbus_error_free(&error_); }
    DBusError* operator&() { return &error_; }

private:
    DBusError error_;
};

int typeAt(DBusMessageIter* at) { return dbus_message_iter_get_arg_type(at); }

std::string textAt(DBusMessageIter* at)
{
    const char* text = nullptr;
    dbus_message_iter_get_basic(at, &text);
    return text ? text : "";
}

std::vector<std::string> textsAt(DBusMessageIter* array)
{
    std::vector<std::string> texts;
    DBusMessageIter item;
    dbus_message_iter_recurse(array, &item);
    for (; typeAt(&item) == DBUS_TYPE_STRING; dbus_message_iter_next(&item))
        texts.push_back(textAt(&item));
    return texts;
}

Value valueIn(DBusMessageIter* variant)
{
    DBusMessageIter inner;
    dbus_message_iter_recurse(variant, &inner);
    switch (typeAt(&inner)) {
    case DBUS_TYPE_UINT64: {
        dbus_uint64_t number = 0;
        dbus_message_iter_get_basic(&inner, &number);
        return uint64_t(number);
    }
    case DBUS_TYPE_BOOLEAN: {
        dbus_bool_t flag = false;
        dbus_message_iter_get_basic(&inner, &flag);
        return flag != 0;
    }
    case DBUS_TYPE_OBJECT_PATH:
        return textAt(&inner);
    case DBUS_TYPE_ARRAY:
        if (dbus_message_iter_get_element_type(&inner) == DBUS_TYPE_STRING)
            return textsAt(&inner);
        break;
    }
    return {};
}

// Walks an a{sX} dictionary, calling `each(key, value iterator)` for every entry.
template <typename Each>
void forEachEntry(DBusMessageIter* dictionary, Each each)
{
    if (typeAt(dictionary) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter entries;
    dbus_message_iter_recurse(dictionary, &entries);
    for (; typeAt(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        const int keyType = typeAt(&entry);
        if (keyType != DBUS_TYPE_STRING && keyType != DBUS_TYPE_OBJECT_PATH)
            continue;
        const std::string key = textAt(&entry);
        dbus_message_iter_next(&entry);
        each(key, &entry);
    }
}

Properties propertiesIn(DBusMessageIter* dictionary)
{
    Properties properties;
    forEachEntry(dictionary, [&](const std::string& name, DBusMessageIter* value) {
        if (typeAt(value) == DBUS_TYPE_VARIANT)
            properties[name] = valueIn(value);
    });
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
UdisksDrives drivesIn(DBusMessage* reply)
{
    UdisksDrives drives;
    DBusMessageIter objects;
    if (!dbus_message_iter_init(reply, &objects))
        return drives;
    forEachEntry(&objects, [&](const std::string& object, DBusMessageIter* interfaces) {
        forEachEntry(interfaces, [&](const std::string& interface, DBusMessageIter* properties) {
            takeInterface(object, interface, propertiesIn(properties), drives);
        });
    });
    return drives;
}

} // namespace

std::optional<UdisksDrives> askUdisks(std::chrono::milliseconds timeLimit)
{
    Error error;
    const std::unique_ptr<DBusConnection, ConnectionClose> connection(dbus_bus_get_private(DBUS_BUS_SYSTEM, &error));
    if (!connection)
        return std::nullopt;
    dbus_connection_set_exit_on_disconnect(connection.get(), false);
    const std::unique_ptr<DBusMessage, MessageUnref> call(
        dbus_message_new_method_call(service, "/org/freedesktop/UDisks2", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects"));
    if (!call)
        return std::nullopt;
    const std::unique_ptr<DBusMessage, MessageUnref> reply(
        dbus_connection_send_with_reply_and_block(connection.get(), call.get(), static_cast<int>(timeLimit.count()), &error));
    if (!reply)
        return std::nullopt;
    return drivesIn(reply.get());
}

} // namespace orvane::diskutil
