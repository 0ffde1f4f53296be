#include "tools/diskutil/UdisksClient.h"

#include "core/linux/BusAddress.h"

#include <dbus/dbus.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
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

using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection to the system bus, made by `deadline`. Connecting waits with no limit
// on a bus that has stopped taking connections once its queue of them is full, so it runs on a
// thread of its own; one still waiting at the deadline is left to the end of this short-lived
// program.
Connection connectedBus(std::chrono::steady_clock::time_point deadline)
{
    auto opened = std::make_shared<std::promise<DBusConnection*>>();
    auto connection = opened->get_future();
    try {
        std::thread([opened, address = sys::systemBusAddress()] {
            Error error;
            opened->set_value(dbus_connection_open_private(address.c_str(), &error));
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    if (connection.wait_until(deadline) != std::future_status::ready)
        return nullptr;
    return Connection(connection.get());
}

Message busMethod(const char* name)
{
    return Message(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", name));
}

std::chrono::milliseconds timeLeft(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

// Whether the bus has taken this program's credentials by `deadline`. A call sent before then
// would wait for that with no limit, whatever limit it was given.
bool authenticated(DBusConnection* connection, std::chrono::steady_clock::time_point deadline)
{
    while (!dbus_connection_get_is_authenticated(connection)) {
        const auto left = timeLeft(deadline);
        if (left.count() <= 0 || !dbus_connection_read_write(connection, static_cast<int>(left.count())))
            return false;
    }
    return true;
}

// The reply to `message`; none when there is none, it is an error, or it has not come by
// `deadline`.
Message call(DBusConnection* connection, DBusMessage* message, std::chrono::steady_clock::time_point deadline)
{
    const auto left = timeLeft(deadline);
    if (!message || left.count() <= 0)
        return nullptr;
    Error error;
    return Message(dbus_connection_send_with_reply_and_block(connection, message, static_cast<int>(left.count()), &error));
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
    // dbus_bus_get_private waits with no limit for a bus that takes the connection and never
    // answers: the connection is made, authenticated and greeted here, all within the limit.
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    const auto connection = connectedBus(deadline);
    if (!connection)
        return std::nullopt;
    dbus_connection_set_exit_on_disconnect(connection.get(), false);
    if (!authenticated(connection.get(), deadline) || !call(connection.get(), busMethod("Hello").get(), deadline))
        return std::nullopt;
    const Message objects(
        dbus_message_new_method_call(service, "/org/freedesktop/UDisks2", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects"));
    const auto reply = call(connection.get(), objects.get(), deadline);
    if (!reply)
        return std::nullopt;
    return drivesIn(reply.get());
}

} // namespace orvane::diskutil
