#include "app/prefs/SettingsView.h"

#include "app/prefs/AboutPane.h"
#include "app/prefs/AlertsPane.h"
#include "app/prefs/AppearancePane.h"
#include "app/prefs/GeneralPane.h"
#include "app/prefs/ModulesPane.h"
#include "app/prefs/PaneTabs.h"
#include "app/settings/AppSettings.h"
#include "app/text/Localization.h"
#include "app/widgets/SymbolIcon.h"

#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

SettingsView::SettingsView(SettingsParts parts, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)), builtLang_(parts_.settings.lang())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
    connect(&parts_.settings, &AppSettings::changed, this, &SettingsView::followLanguage);
}

void SettingsView::build()
{
    builtLang_ = parts_.settings.lang();
    tabs_ = new PaneTabs(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setDocumentMode(true);
    const QColor ink = palette().color(QPalette::WindowText);
    const auto add = [&](QWidget* pane, const char* key, std::string_view symbol) {
        tabs_->addTab(pane, symbolIcon(symbol, ink, 20), loc(QString::fromLatin1(key)));
    };
    add(new GeneralPane(parts_.settings, parts_.login, parts_.requestWiFiName), "s.general", "gearshape");
    add(new ModulesPane(parts_.settings), "s.modules", "square.grid.2x2");
    add(new AlertsPane({parts_.settings, parts_.notifier, parts_.hasAppIdentity}), "s.alerts", "bell");
    add(new AppearancePane(parts_.settings), "s.appearance", "paintpalette");
    add(new AboutPane(parts_.version, parts_.desktop), "s.about", "info.circle");
    layout()->addWidget(tabs_);
}

void SettingsView::followLanguage()
{
    // A synced file assigns every setting at once: only a new language rebuilds. The rebuild
    // waits for the event loop, since the language picker that changed it is still at work.
    if (parts_.settings.lang() == builtLang_ || rebuildQueued_)
        return;
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, &SettingsView::rebuild);
}

void SettingsView::rebuild()
{
    rebuildQueued_ = false;
    if (parts_.settings.lang() == builtLang_)
        return;
    const bool hadFocus = tabs_->isAncestorOf(focusWidget());
    delete tabs_;
    build();
    if (hadFocus)
        tabs_->setFocus();
}

} // namespace orvane
