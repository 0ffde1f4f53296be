#pragma once

#include "app/tray/ClientWindows.h"
#include "app/desktop/HealthActions.h"

#include <string>
#include <vector>

struct xcb_connection_t;

namespace orvane {

// Application windows through the window manager's EWMH client list: activation by
// _NET_ACTIVE_WINDOW and the polite close by _NET_CLOSE_WINDOW, as a pager would ask.
class X11AppWindows final : public AppWindows {
public:
    // The toolkit's X connection; none off X11, where nothing is found.
    X11AppWindows();

    bool activate(int32_t pid) override;
    bool closeAll(int32_t pid) override;

private:
    std::vector<ClientWindow> clients() const;
    uint32_t atom(const char* name) const;
    void sendToRoot(uint32_t window, const char* message, const uint32_t (&data)[5]) const;

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    std::string host_;
};

} // namespace orvane
