/*
 * Finds the windows of a process through Qt's own X connection and asks the window manager to
 * activate or close them. The constructor looks up the connection and a root window; clients()
 * then reads the window list and each window's process, machine and type afresh on each request.
 * The matching windows get client messages sent to the root, where the window manager listens.
 * atom() and sendToRoot() need a connection, while clients() returns an empty list without one.
 */
#include "app/tray/X11AppWindows.h"

#include <QGuiApplication>

#include <cstring>
#include <memory>
#include <unistd.h>
#include <xcb/xcb.h>

namespace orvane {

namespace {

// Sent as a pager: the window manager treats the request as the user's own wish.
constexpr uint32_t sourcePager = 2;

// xcb allocates replies with malloc and leaves them to the caller, so they are released with free.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

std::string hostName()
{
    char name[256] = {};
    // The last byte stays zero, so a name cut to fit is still terminated. A failure gives an empty
    // name.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

X11AppWindows::X11AppWindows() : host_(hostName())
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    // The connection belongs to Qt and is only borrowed, so it is not closed here.
    connection_ = x11->connection();
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Only the first screen's root is used. Without a screen the connection is dropped, so one
    // null check covers both cases.
    if (screens.rem > 0)
        root_ = screens.data->root;
    else
        connection_ = nullptr;
}

uint32_t X11AppWindows::atom(const char* name) const
{
    // The 0 lets the server create a missing atom, so a result of 0 means the request failed. Each
    // call waits for the server's answer.
    const auto cookie = xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name);
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
    return reply ? reply->atom : 0;
}

std::vector<ClientWindow> X11AppWindows::clients() const
{
    std::vector<ClientWindow> result;
    if (!connection_)
        return result;
    const uint32_t clientList = atom("_NET_CLIENT_LIST");
    const uint32_t pidAtom = atom("_NET_WM_PID");
    const uint32_t typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const uint32_t normalType = atom("_NET_WM_WINDOW_TYPE_NORMAL");

    const auto property = [this](uint32_t window, uint32_t name, uint32_t type, uint32_t length) {
        // The length counts 32-bit units: 4096 allows as many window ids, and 64 allows 256 bytes
        // of machine name.
        const auto cookie = xcb_get_property(connection_, 0, window, name, type, 0, length);
        return XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
    };

    const auto list = property(root_, clientList, XCB_ATOM_WINDOW, 4096);
    // A property that is not set comes back with format 0, so it is caught here too.
    if (!list || list->format != 32)
        return result;
    const auto* ids = static_cast<const uint32_t*>(xcb_get_property_value(list.get()));
    // The length is in bytes: 12 bytes are three windows.
    const int count = xcb_get_property_value_length(list.get()) / 4;
    for (int i = 0; i < count; ++i) {
        ClientWindow client;
        client.id = ids[i];
        if (const auto pid = property(client.id, pidAtom, XCB_ATOM_CARDINAL, 1);
            pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
            client.pid = *static_cast<const uint32_t*>(xcb_get_property_value(pid.get()));
        // The property's text need not end in a zero, so it is copied by its length.
        if (const auto machine = property(client.id, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 64);
            machine && machine->format == 8)
            client.machine.assign(static_cast<const char*>(xcb_get_property_value(machine.get())),
                                  std::size_t(xcb_get_property_value_length(machine.get())));
        // A window is normal if the normal type stands anywhere in its list or the list is empty.
        // If the property is not set, the default of ClientWindow stays.
        if (const auto types = property(client.id, typeAtom, XCB_ATOM_ATOM, 32); types && types->format == 32) {
            const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(types.get()));
            const int typeCount = xcb_get_property_value_length(types.get()) / 4;
            client.normal = typeCount == 0;
            for (int t = 0; t < typeCount; ++t)
                client.normal = client.normal || values[t] == normalType;
        }
        result.push_back(std::move(client));
    }
    return result;
}

void X11AppWindows::sendToRoot(uint32_t window, const char* message, const uint32_t (&data)[5]) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(message);
    std::memcpy(event.data.data32, data, sizeof data);
    // EWMH asks for these two masks on requests to the root; they are what makes the event reach
    // the window manager.
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // xcb buffers requests, so without the flush the message could wait for some later call.
    xcb_flush(connection_);
}

bool X11AppWindows::activate(int32_t pid)
{
    const auto windows = windowsOfProcess(clients(), pid, host_);
    if (windows.empty())
        return false;
    sendToRoot(windows.front(), "_NET_ACTIVE_WINDOW", {sourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    // True means that the request was sent, not that the window manager followed it.
    return true;
}

bool X11AppWindows::closeAll(int32_t pid)
{
    const auto windows = windowsOfProcess(clients(), pid, host_);
    // The two messages order their data differently: closing takes the time first and then the
    // source, activating the source first.
    for (const uint32_t window : windows)
        sendToRoot(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, sourcePager, 0, 0, 0});
    return !windows.empty();
}

} // namespace orvane
