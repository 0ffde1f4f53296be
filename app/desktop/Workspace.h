#pragma once

#include "app/desktop/Launcher.h"
#include "app/desktop/XdgEnvironment.h"

#include <string>
#include <vector>

namespace orvane {

// Hands the user over to the desktop: its system monitor, its settings panels, and the
// default handler of an address. Nothing is reported: what cannot be opened is left alone.
class Workspace {
public:
    Workspace(XdgEnvironment environment, Launcher& launcher);

    void openActivityMonitor();
    void openURL(const std::string& text);

private:
    bool launchFirstApplication(const std::vector<std::string>& ids);
    bool runFirst(const std::vector<std::vector<std::string>>& commands);
    std::vector<std::string> inTerminal(const std::vector<std::string>& command) const;

    XdgEnvironment environment_;
    Launcher& launcher_;
};

} // namespace orvane
