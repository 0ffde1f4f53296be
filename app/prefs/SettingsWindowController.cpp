#include "app/prefs/SettingsWindowController.h"

#include "app/prefs/SettingsView.h"
#include "app/text/Localization.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Escape closes the window, as it closes a dialog, once no control inside wanted the key (an
// open list of options closes first).
class SettingsWindow final : public QWidget {
public:
    SettingsWindow() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

} // namespace

SettingsWindowController::SettingsWindowController(SettingsParts parts) : parts_(std::move(parts)) {}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::make()
{
    // A title and a close button: no resizing, no minimising, no full screen.
    window_ = std::make_unique<SettingsWindow>();
    window_->setObjectName(QStringLiteral("settingsWindow"));
    // The program lives in the tray: closing its last window must not end it.
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    window_->setFixedSize(size);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(parts_, window_.get());
    layout->addWidget(view_);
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
