// The settings window's first show: the window and its five panes built, laid out and painted
// once, on the offscreen platform. Prints the first show in a fresh process (fonts and the icon
// loaded on the way) and the median over later first shows of new windows; exits with 1 when
// the first show in the process takes longer than 150 ms.
#include "app/desktop/HealthActions.h"
#include "app/model/Notifier.h"
#include "app/prefs/SettingsView.h"
#include "app/prefs/SettingsWindowController.h"
#include "app/settings/AppSettings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace orvane;

namespace {

constexpr double limitMs = 150;
constexpr int laterShows = 20;

class NoDesktop final : public DesktopActions {
public:
    void openActivityMonitor() override {}
    void openURL(const QString&) override {}
};

class NoNotifications final : public Notifier {
public:
    void requestPermission(std::function<void(bool)> completion) override { completion(false); }
    void post(const QString&, const QString&, bool) override {}
};

// Milliseconds from nothing to a window on screen, laid out and painted once.
double firstShowMs(AppSettings& settings, DesktopActions& desktop, Notifier& notifier, const QTemporaryDir& folder)
{
    XdgEnvironment environment;
    environment.configHome = folder.path().toStdString();
    const auto start = std::chrono::steady_clock::now();
    SettingsWindowController controller({.settings = settings,
                                         .desktop = desktop,
                                         .notifier = notifier,
                                         .hasAppIdentity = [] { return false; },
                                         .requestWiFiName = [] {},
                                         .login = LoginItem(environment, "/usr/bin/orvane"),
                                         .version = QStringLiteral("1.0")});
    controller.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    controller.window()->repaint();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    auto settings = AppSettings::inFolder(folder.path().toStdString());
    NoDesktop desktop;
    NoNotifications notifier;

    const double cold = firstShowMs(*settings, desktop, notifier, folder);
    std::vector<double> later;
    for (int i = 0; i < laterShows; ++i)
        later.push_back(firstShowMs(*settings, desktop, notifier, folder));
    std::sort(later.begin(), later.end());
    std::printf("settings window first show: %.1f ms in a fresh process, median %.1f ms for a new window later (limit %.0f ms)\n",
                cold, later[later.size() / 2], limitMs);
    return cold <= limitMs ? 0 : 1;
}
