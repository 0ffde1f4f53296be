#pragma once

#include <QString>

namespace orvane {

// The three operations that hand the user to the desktop, on this process's environment.
// Called on the main thread, from user actions.
void openActivityMonitor();
void openURL(const QString& text);
bool setLoginItem(bool on);
// Whether the program starts at login, read again each time.
bool loginItemEnabled();

} // namespace orvane
