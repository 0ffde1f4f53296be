/*
 * Builds the program's long-lived objects, wires them together and runs them until quitting. The
 * constructor only creates and connects; start() sets the model going, then the wait for a tray,
 * then the windows the environment asks for. The tray items come later, when the wait reports a
 * tray, and share the model, settings, actions and windows with the rest. Requests to quit from a
 * signal, the tray, the popover or the timed capture all end in quit(), whose flag lets only the
 * first one through.
 */
#include "app/shell/Session.h"

#include "app/model/DBusNotifier.h"
#include "app/model/TalvexModel.h"
#include "app/monitor/MonitorWindowController.h"
#include "app/prefs/SettingsWindowController.h"
#include "app/settings/AppSettings.h"
#include "app/shell/QuitSignals.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/TrayWait.h"
#include "app/shell/WindowShot.h"
#include "app/text/LanguageWatch.h"
#include "app/text/Localization.h"
#include "app/tray/DrawnItemImages.h"
#include "app/desktop/HealthActions.h"
#include "app/tray/PopoverView.h"
#include "app/tray/ProcessIdentity.h"
#include "app/tray/StatusController.h"
#include "app/tray/X11AppWindows.h"

#include <QApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace orvane {

namespace {

constexpr int shotDelayMs = 5000;

} // namespace

// Members are built in the order the header declares them, and later ones take references to
// earlier ones: actions_ needs desktop_ and appWindows_, and monitor_ needs actions_. Destruction
// runs backwards, so users go before what they use; keep that order when adding a member.
Session::Session(QApplication& app, SingleInstance& instance)
    : app_(app),
      root_(sys::SysRoot::fromEnvironment()),
      settings_(AppSettings::shared()),
      model_(TalvexModel::shared()),
      processes_(std::make_unique<ProcProcessLookup>(root_)),
      desktop_(std::make_unique<SystemDesktopActions>()),
      appWindows_(std::make_unique<X11AppWindows>()),
      actions_(std::make_unique<HealthActions>(*desktop_, *appWindows_)),
      monitor_(std::make_unique<MonitorWindowController>(
          MonitorWindowController::Parts{.model = model_, .settings = settings_, .actions = *actions_, .desktop = *desktop_})),
      windows_(*monitor_, [this] { showSettingsWindow(); }),
      images_(std::make_unique<DrawnItemImages>(model_, settings_)),
      signals_(new QuitSignals(this)),
      trayWait_(new TrayWait([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, this))
{
    connect(&instance, &SingleInstance::reopenRequested, this, [this] { windows_.showMonitor(std::nullopt); });
    connect(signals_, &QuitSignals::quitRequested, this, &Session::quit);
    connect(trayWait_, &TrayWait::trayReady, this, &Session::startTray);
    connect(trayWait_, &TrayWait::trayMissing, this, &Session::reportNoTray);
    new LanguageWatch(settings_, this);
}

// Defined here, where the types that the header only forward-declares are complete, as the
// unique_ptr members need to delete them.
Session::~Session() = default;

void Session::start()
{
    model_.start();
    trayWait_->start();
    applyOpenHook(parseOpenHook(qgetenv("QZ_OPEN").toStdString()));
    // The delay counts from here, not from a window's appearance. With this as the timer's
    // context, nothing fires once the session is gone.
    if (const QString path = qEnvironmentVariable("QZ_SHOT"); !path.isEmpty())
        QTimer::singleShot(shotDelayMs, this, [this, path] {
            captureLargestWindow(path);
            quit();
        });
}

void Session::startTray()
{
    // A repeated report must not replace the running controller, and one that comes after quitting
    // began must not start a tray.
    if (status_ || quitting_)
        return;
    status_ = std::make_unique<StatusController>(StatusController::Parts{
        .model = model_,
        .settings = settings_,
        .windows = windows_,
        .actions = *actions_,
        .desktop = *desktop_,
        .images = *images_,
        .processes = *processes_,
        .root = root_,
    });
    // Queued, so quit() runs from the event loop after the controller's emitting code has
    // returned.
    connect(status_.get(), &StatusController::quitRequested, this, &Session::quit, Qt::QueuedConnection);
    status_->start();
}

void Session::reportNoTray()
{
    const QString text = loc(QStringLiteral("noTray"));
    std::fprintf(stderr, "Orvane: %s\n", text.toLocal8Bit().constData());
    DBusNotifier notifier;
    notifier.post(QStringLiteral("Orvane"), text, false);
}

void Session::applyOpenHook(const OpenRequest& request)
{
    switch (request.window) {
    case OpenRequest::Window::settings: windows_.showSettings(); return;
    case OpenRequest::Window::monitor: windows_.showMonitor(request.module); return;
    case OpenRequest::Window::popover: showStandalonePopover(); return;
    case OpenRequest::Window::none: return;
    }
}

void Session::showStandalonePopover()
{
    // The first two callbacks do nothing, as no tray stands behind this popover. Quitting goes
    // through a zero timer so that the view's own handler returns first.
    PopoverView::Callbacks callbacks{[](std::optional<Module>) {}, [] {},
                                     [this] { QTimer::singleShot(0, this, &Session::quit); },
                                     [this](HealthAction action, std::optional<int32_t> pid) { actions_->perform(action, pid); }};
    auto* view = new PopoverView(settings_, *processes_, std::move(callbacks));
    popoverWindow_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    popoverWindow_->setObjectName(QStringLiteral("standalonePopover"));
    auto* layout = new QVBoxLayout(popoverWindow_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the window at the layout's size hint, so it follows the view when its content changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view);
    const auto update = [this, view] { view->setData(currentPopoverData(model_, root_)); };
    // With view as the context, the connection ends when the view is destroyed, so the captured
    // pointer is not used after that.
    connect(&model_, &TalvexModel::changed, view, update);
    update();
    popoverWindow_->adjustSize();
    // Centres the window: on a 1920x1080 screen at the origin, a 300x400 popover has centre (149,
    // 199), which taken from (959, 539) puts its corner at (810, 340).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        popoverWindow_->move(screen->geometry().center() - popoverWindow_->rect().center());
    popoverWindow_->show();
    popoverWindow_->raise();
}

void Session::showSettingsWindow()
{
    // Made on the first request and kept, so later requests show the same controller again.
    if (!settingsWindow_)
        settingsWindow_ = std::make_unique<SettingsWindowController>(SettingsParts::ofProgram(settings_, model_, *desktop_));
    settingsWindow_->show();
}

void Session::quit()
{
    if (quitting_)
        return;
    quitting_ = true;
    model_.shutdown();
    app_.quit();
}

} // namespace orvane
