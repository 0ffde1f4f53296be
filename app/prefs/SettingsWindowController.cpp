#include "app/prefs/SettingsWindowController.h"

#include "app/prefs/SettingsView.h"
#include "app/text/Localization.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvane {

SettingsWindowController::SettingsWindowController(SettingsParts parts) : parts_(std::move(parts)) {}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::make()
{
    // A title and a close button: no resizing, no minimising, no full screen.
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint);
    window_->setObjectName(QStringLiteral("settingsWindow"));
    // The program lives in the tray: closing its last window must not end it.
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    window_->setFixedSize(size);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(parts_, window_.get());
    layout->addWidget(view_);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window_.get());
    QObject::connect(escape, &QShortcut::activated, window_.get(), &QWidget::close);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window_->move(screen->availableGeometry().center() - window_->rect().center());
}

void SettingsWindowController::show()
{
    if (!window_)
        make();
    window_->setWindowTitle(loc(QStringLiteral("settings")));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace orvane
