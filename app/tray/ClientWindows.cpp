/*
 * Filters the client list by window type, process id and host name; a window that states no
 * process id never matches.
 */
#include "app/tray/ClientWindows.h"

namespace orvane {

std::vector<uint32_t> windowsOfProcess(const std::vector<ClientWindow>& clients, int32_t pid, std::string_view host)
{
    std::vector<uint32_t> windows;
    // Cast to unsigned, -1 would become 4294967295 and could match a window.
    if (pid <= 0)
        return windows;
    for (const auto& client : clients)
        if (client.normal && client.pid && *client.pid == uint32_t(pid) && client.machine == host)
            windows.push_back(client.id);
    return windows;
}

} // namespace orvane
