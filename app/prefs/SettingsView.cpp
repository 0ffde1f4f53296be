/*
 * Puts the five panes into tabs and replaces them all when the language changes. Texts are looked
 * up only while the panes are built, so a new language needs new panes. `parts_` stays through
 * each rebuild and supplies the new panes with the same objects.
 */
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

#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvane {

SettingsView::SettingsView(SettingsParts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Comes after the layout is set, because `build` adds the tabs through `layout()`.
    build();
}

void SettingsView::build()
{
    tabs_ = new PaneTabs(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setDocumentMode(true);
    // The panes are made without a parent: `addTab` hands them to the tab widget, so deleting that
    // deletes them too.
    const auto add = [&](QWidget* pane, const char* key, std::string_view symbol) {
        tabs_->addTab(pane, choosableSymbolIcon(symbol, palette(), QPalette::WindowText, 20),
                      loc(QString::fromLatin1(key)));
    };
    add(new GeneralPane(parts_.settings, parts_.login, parts_.requestWiFiName), "s.general", "gearshape");
    add(new ModulesPane(parts_.settings), "s.modules", "square.grid.2x2");
    add(new AlertsPane({parts_.settings, parts_.notifier, parts_.hasAppIdentity}), "s.alerts", "bell");
    add(new AppearancePane(parts_.settings), "s.appearance", "paintpalette");
    add(new AboutPane(parts_.version, parts_.desktop), "s.about", "info.circle");
    layout()->addWidget(tabs_);
}

// The language change arrives as a posted event, so the language picker that caused it has
// finished its work by the time its pane is thrown away.
void SettingsView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

void SettingsView::rebuild()
{
    // Asked before the delete, while the focused control still exists. With no focused control the
    // answer is false.
    const bool hadFocus = tabs_->isAncestorOf(focusWidget());
    delete tabs_;
    build();
    // The control that had the focus is gone, so the new tabs take it and the keyboard still has a
    // place in the window.
    if (hadFocus)
        tabs_->setFocus();
}

} // namespace orvane
