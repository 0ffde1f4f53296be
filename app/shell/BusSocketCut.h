#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace orvane {

// Cuts the sockets one attempt at a bus opened. Made just before the attempt, it notes the
// sockets this process holds; each cut then shuts down, both ways, every socket that was not
// among them and is connected to a Unix socket the D-Bus address names. The D-Bus library then
// fails at once whatever it waits for on them, in the login as in a call, while the
// descriptors stay its own to close.
class BusSocketCut {
public:
    explicit BusSocketCut(std::string_view busAddress);

    // The number cut.
    int operator()() const;

private:
    std::string address_;
    std::vector<ino_t> before_; // the sockets held when the attempt began, by inode
};

} // namespace orvane
