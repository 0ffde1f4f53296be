#include "app/model/Logging.h"
#include "app/shell/Session.h"
#include "app/shell/SessionBusGate.h"
#include "app/shell/SingleInstance.h"

#include <QApplication>

#include <cstdio>

using namespace orvane;

namespace {

// Qt aborts, with a core dump, when it finds no display to connect to; an explicit platform
// choice (offscreen, for one) needs none.
bool hasGraphicalSession()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv)
{
    if (!hasGraphicalSession()) {
        std::fputs("Orvane needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n", stderr);
        return 1;
    }
    // Placing the popover at the tray and raising another program's window need X11 (XWayland
    // in a Wayland session); an explicit platform choice is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    connectCoreDiagnostics();
    SessionBusGate sessionBus;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setDesktopFileName(QStringLiteral("org.orvane.Orvane"));
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(sessionBus.connection(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (instance.claim() == SingleInstance::Role::second)
        return 0;

    Session session(app, instance);
    session.start();
    const int status = QApplication::exec();
    session.quit();
    return status;
}
