#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// What the window manager's client list says about one top-level window.
struct ClientWindow {
    uint32_t id = 0;
    std::optional<uint32_t> pid; // _NET_WM_PID
    std::string machine;         // WM_CLIENT_MACHINE
    bool normal = true;          // no window type, or the normal one among its types
};

// The normal windows of a process of this machine, in client-list order. A process id
// means nothing for a window of another host.
std::vector<uint32_t> windowsOfProcess(const std::vector<ClientWindow>& clients, int32_t pid, std::string_view host);

} // namespace orvane
