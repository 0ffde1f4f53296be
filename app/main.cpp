#include "app/shell/Session.h"
#include "app/shell/SingleInstance.h"

#include <QApplication>
#include <QDBusConnection>

using namespace orvane;

int main(int argc, char** argv)
{
    // Placing the popover at the tray and raising another program's window need X11 (XWayland
    // in a Wayland session); an explicit platform choice is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setDesktopFileName(QStringLiteral("org.orvane.Orvane"));
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(QDBusConnection::sessionBus(), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (instance.claim() == SingleInstance::Role::second)
        return 0;

    Session session(app, instance);
    session.start();
    const int status = QApplication::exec();
    session.quit();
    return status;
}
