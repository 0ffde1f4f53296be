#include "app/tray/StatusController.h"

#include "app/model/TalvexModel.h"
#include "app/settings/AppSettings.h"
#include "app/text/LocalizationTable.h"
#include "app/desktop/HealthActions.h"
#include "app/tray/ItemImages.h"
#include "app/tray/ModuleImageData.h"
#include "app/tray/PopoverTexts.h"
#include "app/tray/PopoverWindow.h"
#include "app/tray/StatusMenu.h"
#include "app/tray/TrayFitting.h"

#include <QGuiApplication>
#include <QMenu>

namespace orvane {

namespace {

constexpr qint64 sideRecheckMs = 30'000;

} // namespace

StatusController::StatusController(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts))
{
    PopoverView::Callbacks callbacks{
        [this](std::optional<Module> module) {
            popover_->hide();
            parts_.windows.showMonitor(module);
        },
        [this] {
            popover_->hide();
            parts_.windows.showSettings();
        },
        [this] { emit quitRequested(); },
        [this](HealthAction action, std::optional<int32_t> pid) { performAction(action, pid); }};
    popover_ = new PopoverWindow(new PopoverView(parts_.settings, parts_.processes, std::move(callbacks)));
    connect(popover_, &PopoverWindow::closed, this, [this] {
        popover_->view().dropQuitQuestion();
        syncDetailedAfterClose();
    });
}

StatusController::~StatusController()
{
    parts_.model.setOnUpdate({});
    delete popover_;
    // An item goes before the menu it shows; the menus go with the map.
    for (auto& [key, item] : items_)
        delete item;
}

void StatusController::start()
{
    rebuild();
    // Queued: the handler runs once the setting holds its new value, after the sender is done.
    connect(&parts_.settings, &AppSettings::changed, this, &StatusController::applySettings, Qt::QueuedConnection);
    parts_.model.setOnUpdate([self = QPointer<StatusController>(this)] {
        if (self)
            self->refresh(false);
    });
}

QString StatusController::buildKey(IconMode mode, const std::vector<Module>& visible)
{
    QString key = QString::fromLatin1(rawValue(mode).data());
    for (const Module module : visible)
        key += QLatin1Char(' ') + QString::fromLatin1(rawValue(module).data());
    return key;
}

void StatusController::rebuild()
{
    const auto visible = parts_.settings.visibleModules();
    lastKey_ = buildKey(parts_.settings.iconMode(), visible);
    ++rebuilds_;
    for (auto& [key, item] : items_) {
        item->hide();
        item->deleteLater();
    }
    // A menu may be the one that asked for this rebuild.
    for (auto& [key, menu] : menus_)
        menu.release()->deleteLater();
    items_.clear();
    menus_.clear();
    pushed_.clear();
    sides_.clear();
    sidesAsked_.invalidate();
    mode_ = parts_.settings.iconMode();

    // A tray places each new icon to the left of the ones already there, so the items are
    // shown from the last visible module to the first to read in order from left to right.
    std::vector<std::optional<Module>> keys;
    if (*mode_ == IconMode::full)
        keys.assign(visible.rbegin(), visible.rend());
    if (keys.empty())
        keys.push_back(std::nullopt);
    for (const auto& key : keys)
        items_[key] = makeItem(key);
    refresh(true);
    for (const auto& key : keys)
        items_[key]->show();
    // Items not shown yet have no place in the tray; the first refresh after asks again.
    sidesAsked_.invalidate();
}

void StatusController::applySettings()
{
    if (buildKey(parts_.settings.iconMode(), parts_.settings.visibleModules()) != lastKey_)
        rebuild();
    else
        refresh(true);
}

QSystemTrayIcon* StatusController::makeItem(std::optional<Module> key)
{
    auto* item = new QSystemTrayIcon(this);
    item->setObjectName(key ? QString::fromLatin1(rawValue(*key).data()) : QStringLiteral("main"));
    auto& menu = menus_[key];
    menu = std::make_unique<QMenu>();
    item->setContextMenu(menu.get());
    connect(item, &QSystemTrayIcon::activated, this, [this, key](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            handleClick(key);
    });
    return item;
}

// Asking an item for its geometry is a round trip to the display server, so the sides are asked
// when the items are built and then at most every 30 seconds.
void StatusController::askSidesIfDue()
{
    if (sidesAsked_.isValid() && !sidesAsked_.hasExpired(sideRecheckMs))
        return;
    sidesAsked_.start();
    for (auto& [key, item] : items_)
        sides_[key] = traySide(item->geometry());
}

QMenu* StatusController::menuOf(std::optional<Module> key) const
{
    const auto found = menus_.find(key);
    return found == menus_.end() ? nullptr : found->second.get();
}

bool StatusController::showsGlyph(std::optional<Module> key) const
{
    return *mode_ == IconMode::traffic || (*mode_ == IconMode::full && !key);
}

QImage StatusController::imageOf(std::optional<Module> key, int side)
{
    const auto& health = parts_.model.health();
    if (*mode_ == IconMode::mini)
        return parts_.images.mini(side);
    if (*mode_ == IconMode::full && key)
        return parts_.images.module(*key, levelOf(health, *key), side);
    return parts_.images.traffic(overall(health), side);
}

QString StatusController::toolTip(std::optional<Module> key, Level ownLevel) const
{
    const auto verdict = worst(parts_.model.health());
    QString tip = verdict ? reasonText(*verdict) : stateText(ownLevel);
    // What the square leaves out of the item's picture.
    if (!showsGlyph(key))
        tip += QLatin1Char('\n') + parts_.images.valuesText(key);
    // Tray hosts render markup in tool tips; reasons carry process and network names.
    return tip.toHtmlEscaped();
}

void StatusController::refresh(bool force)
{
    if (!mode_)
        return;
    const auto& health = parts_.model.health();
    const QString menuKey = statusMenuKey(health, parts_.settings);
    askSidesIfDue();
    for (auto& [key, item] : items_) {
        Pushed& pushed = pushed_[key];
        const Level level = key && *mode_ == IconMode::full ? levelOf(health, *key) : overall(health);
        const int side = sides_[key];
        // The traffic glyph depends on the level alone: it is drawn again only when forced.
        const bool glyphInPlace = showsGlyph(key) && !force && pushed.level == level && pushed.side == side;
        if (!glyphInPlace) {
            const QImage image = imageOf(key, side);
            pushed.level = level;
            pushed.side = side;
            if (image != pushed.image) {
                pushed.image = image;
                item->setIcon(QIcon(QPixmap::fromImage(image)));
            }
        }
        const QString tip = toolTip(key, level);
        if (tip != pushed.toolTip) {
            pushed.toolTip = tip;
            item->setToolTip(tip);
        }
        if (menuKey != pushed.menuKey) {
            pushed.menuKey = menuKey;
            if (QMenu* menu = menuOf(key))
                fillMenu(*menu);
        }
    }
    if (popover_->isVisible())
        popover_->view().setData(currentPopoverData(parts_.model, parts_.root));
}

void StatusController::fillMenu(QMenu& menu)
{
    StatusMenuHandlers handlers{
        [this](HealthAction action, std::optional<int32_t> pid) { performAction(action, pid); },
        [this] { parts_.windows.showMonitor(std::nullopt); },
        [this] { parts_.windows.showSettings(); },
        [this](IconMode mode) { parts_.settings.setIconMode(mode); },
        [this] { parts_.desktop.openURL(QString::fromLatin1(makerSite)); },
        [this] { emit quitRequested(); }};
    fillStatusMenu(menu, parts_.model.health(), parts_.settings, handlers);
}

void StatusController::performAction(HealthAction action, std::optional<int32_t> pid)
{
    parts_.actions.perform(action, pid);
}

void StatusController::handleClick(std::optional<Module> key)
{
    const auto found = items_.find(key);
    if (found == items_.end())
        return;
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) {
        if (QMenu* menu = menuOf(key))
            menu->popup(QCursor::pos());
        return;
    }
    togglePopover(found->second->geometry());
}

void StatusController::togglePopover(const QRect& icon)
{
    if (!popover_->isVisible()) {
        const bool wasDetailed = parts_.model.detailed();
        parts_.model.setDetailed(true);
        popover_->view().setData(currentPopoverData(parts_.model, parts_.root));
        popover_->toggle(icon);
        if (popover_->isVisible() && !wasDetailed)
            parts_.model.tick();
        else if (!popover_->isVisible())
            parts_.model.setDetailed(wasDetailed);
        return;
    }
    popover_->toggle(icon);
}

void StatusController::syncDetailedAfterClose()
{
    const MonitorState state = parts_.windows.monitorState();
    if (state == MonitorState::none) {
        parts_.model.setDetailed(false);
        return;
    }
    const bool visible = state == MonitorState::visible;
    const bool was = parts_.model.detailed();
    parts_.model.setDetailed(visible);
    if (visible && !was)
        parts_.model.tick();
}

} // namespace orvane
