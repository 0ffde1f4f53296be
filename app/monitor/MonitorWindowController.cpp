#include "app/monitor/MonitorWindowController.h"

#include "app/model/TalvexModel.h"
#include "app/monitor/MonitorWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace orvane {

namespace {

constexpr const char* frameName = "OrvaneMonitor";

} // namespace

MonitorWindowController::MonitorWindowController(Parts parts, QObject* parent)
    : QObject(parent),
      model_(parts.model),
      settings_(parts.settings),
      actions_(parts.actions),
      desktop_(parts.desktop),
      frames_(parts.framesFile),
      feed_(parts.model)
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MonitorWindowController::saveFrame);
}

MonitorWindowController::~MonitorWindowController() = default;

void MonitorWindowController::show(std::optional<Module> module)
{
    if (module)
        nav_.setSel(MonSection::of(*module));
    if (!window_)
        createWindow();
    const bool wasDetailed = model_.detailed();
    model_.setDetailed(true);
    if (!wasDetailed)
        model_.tick();
    // Set after that tick, which therefore measures no traffic per application yet.
    model_.setTrafficWanted(true);
    // Back from the taskbar as it went there: a maximised or full-screen window stays so.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void MonitorWindowController::createWindow()
{
    window_ = std::make_unique<MonitorWindow>(nav_, PageContext{feed_, settings_, actions_, desktop_});
    std::optional<QRect> restored;
    if (const auto saved = frames_.load(frameName); saved && window_->restoreGeometry(*saved))
        restored = window_->geometry();
    // The screen the frame was on, when it is still there.
    const QScreen* screen = restored ? QGuiApplication::screenAt(restored->center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), MonitorWindow::standard);
    // Made now so that the platform can tell the decorations' size before the window shows.
    window_->winId();
    window_->setGeometry(initialFrame(restored, area, window_->windowHandle()->frameMargins()));
    window_->setMinimumSize(MonitorWindow::minimum);
    connect(window_.get(), &MonitorWindow::closing, this, [this] {
        saveFrame();
        windowWillClose();
    });
    connect(window_.get(), &MonitorWindow::frameSettled, this, &MonitorWindowController::saveFrame);
}

void MonitorWindowController::windowWillClose()
{
    model_.setDetailed(false);
    model_.setTrafficWanted(false);
}

MonitorState MonitorWindowController::state() const
{
    if (!window_)
        return MonitorState::none;
    return window_->isVisible() ? MonitorState::visible : MonitorState::hidden;
}

void MonitorWindowController::saveFrame()
{
    if (window_)
        frames_.save(frameName, window_->saveGeometry());
}

} // namespace orvane
