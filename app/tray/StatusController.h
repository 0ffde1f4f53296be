#pragma once

#include "app/model/WindowSeam.h"
#include "app/settings/OptionEnums.h"
#include "app/tray/PopoverView.h"
#include "core/health/Level.h"
#include "core/health/Module.h"
#include "core/linux/SysRoot.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace orvane {

class AppSettings;
class DesktopActions;
class HealthActions;
class ItemImages;
class PopoverWindow;
class TalvexModel;

// The program's presence in the tray: one item, or one per visible module in full mode, each
// with its right-click menu, and the popover a left click opens.
class StatusController : public QObject {
    Q_OBJECT

public:
    struct Parts {
        TalvexModel& model;
        AppSettings& settings;
        WindowSeam& windows;
        HealthActions& actions;
        DesktopActions& desktop;
        ItemImages& images;
        const ProcessLookup& processes;
        sys::SysRoot root;
    };

    explicit StatusController(Parts parts, QObject* parent = nullptr);
    ~StatusController() override;

    // Builds the items and follows the settings and the model from then on.
    void start();

    // Changes exactly when the icon mode or the visible modules in order change.
    static QString buildKey(IconMode mode, const std::vector<Module>& visible);

    void rebuild();
    void applySettings();
    void refresh(bool force);

    // Left click on an item: the popover opens or closes; with Control held, the menu opens.
    void handleClick(std::optional<Module> key);
    void togglePopover(const QRect& icon);
    void syncDetailedAfterClose();

    // For tests and the launch hooks.
    const std::map<std::optional<Module>, QSystemTrayIcon*>& items() const { return items_; }
    int rebuildCount() const { return rebuilds_; }
    PopoverWindow& popover() { return *popover_; }
    QMenu* menuOf(std::optional<Module> key) const;

signals:
    void quitRequested();

private:
    struct Pushed {
        QImage image;
        std::optional<Level> level;
        int side = 0;
        QString toolTip;
        QString menuKey;
    };

    QSystemTrayIcon* makeItem(std::optional<Module> key);
    void askSidesIfDue();
    bool showsGlyph(std::optional<Module> key) const;
    QImage imageOf(std::optional<Module> key, int side);
    QString toolTip(std::optional<Module> key, Level ownLevel) const;
    void fillMenu(QMenu& menu);
    void performAction(HealthAction action, std::optional<int32_t> pid);

    Parts parts_;
    std::map<std::optional<Module>, QSystemTrayIcon*> items_;
    std::map<std::optional<Module>, std::unique_ptr<QMenu>> menus_; // a menu has no QObject owner
    std::map<std::optional<Module>, Pushed> pushed_;
    std::map<std::optional<Module>, int> sides_; // the items' sides as last asked
    QElapsedTimer sidesAsked_;
    std::optional<IconMode> mode_;
    QString lastKey_;
    int rebuilds_ = 0;
    PopoverWindow* popover_;
};

} // namespace orvane
