#pragma once

#include "app/desktop/HealthActions.h"

#include <QStringList>

namespace orvane::test {

// Records what the program asked the desktop for: every call in order, and the addresses it
// opened on their own.
class RecordingDesktop final : public DesktopActions, public AppWindows {
public:
    void openActivityMonitor() override { calls << QStringLiteral("systemMonitor"); }
    void openURL(const QString& address) override
    {
        calls << QStringLiteral("url ") + address;
        opened << address;
    }
    bool activate(int32_t pid) override
    {
        calls << QStringLiteral("activate %1").arg(pid);
        return pid == appPid;
    }
    bool closeAll(int32_t pid) override
    {
        calls << QStringLiteral("close %1").arg(pid);
        return true;
    }

    QStringList calls;
    QStringList opened;
    int32_t appPid = 4242; // the one process with an application window
};

} // namespace orvane::test
