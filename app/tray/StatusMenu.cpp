/*
 * Fills a tray item's context menu from the health verdicts and the settings, and computes a key
 * that tells when it must be filled again. The caller compares statusMenuKey with the key of the
 * last fill and calls fillStatusMenu only on a difference, so a state that changes a row has to be
 * part of the key. Filling empties the menu and adds the rows anew, from the verdict down to quit.
 * Clicks go out through the handlers, which the rows hold as copies.
 */
#include "app/tray/StatusMenu.h"

#include "app/settings/AppSettings.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/tray/PopoverTexts.h"
#include "app/widgets/SymbolIcon.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>

namespace orvane {

namespace {

// These run without a process id, so an action that needs one does not belong here. The order is
// that of the submenu.
constexpr std::array quickActions{HealthAction::openActivityMonitor, HealthAction::openStorage,
                                  HealthAction::openBattery, HealthAction::openNetwork};

QString raw(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Menu titles treat "&" as a mnemonic mark; a reason may carry a process name with one.
QString literal(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void addVerdict(QMenu& menu, const std::vector<ModuleHealth>& health, const AppSettings& settings,
                const StatusMenuHandlers& handlers)
{
    const Level level = overall(health);
    QAction* state = menu.addAction(steadySymbolIcon(settings.levelSymbol(level), settings.levelColor(level)),
                                    literal(stateText(level)));
    state->setObjectName(QStringLiteral("state"));
    // The state and reason rows are there to be read; disabled, they cannot be triggered.
    state->setEnabled(false);

    const auto verdict = worst(health);
    if (!verdict)
        return;
    QAction* reason = menu.addAction(literal(reasonText(*verdict)));
    reason->setObjectName(QStringLiteral("reason"));
    reason->setEnabled(false);
    for (const HealthAction action : verdict->actions) {
        // Quitting a process is left out, as a click in this menu performs its action with no
        // question in between.
        if (action == HealthAction::quitProcess)
            continue;
        QAction* item = menu.addAction(title(action));
        item->setObjectName(QStringLiteral("action.") + raw(rawValue(action)));
        // The handler is copied because the caller's handlers are gone by the time of a click. The
        // process id is the one at filling time; it is part of the key, so a new one leads to a
        // refill.
        QObject::connect(item, &QAction::triggered, &menu,
                         [perform = handlers.perform, action, pid = verdict->pid] { perform(action, pid); });
    }
}

void addQuickActions(QMenu& menu, const StatusMenuHandlers& handlers)
{
    QMenu* quick = menu.addMenu(loc(QStringLiteral("quick")));
    quick->menuAction()->setObjectName(QStringLiteral("quick"));
    for (const HealthAction action : quickActions) {
        QAction* item = quick->addAction(title(action));
        // The prefix keeps this name apart from the "action." row that the same action may have
        // under the verdict.
        item->setObjectName(QStringLiteral("quick.") + raw(rawValue(action)));
        QObject::connect(item, &QAction::triggered, &menu,
                         [perform = handlers.perform, action] { perform(action, std::nullopt); });
    }
}

void addModes(QMenu& menu, const AppSettings& settings, const StatusMenuHandlers& handlers)
{
    QMenu* modes = menu.addMenu(loc(QStringLiteral("iconMode")));
    modes->menuAction()->setObjectName(QStringLiteral("iconMode"));
    // An action group is exclusive by default, so checking one mode unchecks the others. It
    // belongs to the submenu and is deleted with it.
    auto* group = new QActionGroup(modes);
    for (const IconMode mode : allCases<IconMode>()) {
        QAction* item = modes->addAction(loc(QStringLiteral("mode.") + raw(rawValue(mode))));
        item->setObjectName(QStringLiteral("mode.") + raw(rawValue(mode)));
        item->setCheckable(true);
        item->setChecked(mode == settings.iconMode());
        group->addAction(item);
        // Connected to triggered, which setChecked does not emit, so marking the current mode
        // while filling does not choose it again.
        QObject::connect(item, &QAction::triggered, &menu, [choose = handlers.chooseMode, mode] { choose(mode); });
    }
}

} // namespace

QString statusMenuKey(const std::vector<ModuleHealth>& health, const AppSettings& settings)
{
    const Level level = overall(health);
    // Colour blindness and theme count because the state row's symbol and colour come from the
    // settings, and the mode because its row carries the check mark.
    QString key = stateText(level) + QString::number(int(level)) + QString::number(int(settings.colorBlind()))
                  + QString::number(int(settings.theme())) + raw(rawValue(settings.iconMode()));
    if (const auto verdict = worst(health)) {
        // The id is included beside the text, since two processes can give the same reason; -1
        // stands for no process.
        key += QLatin1Char('|') + reasonText(*verdict) + QLatin1Char('|') + QString::number(verdict->pid.value_or(-1));
        for (const HealthAction action : verdict->actions)
            key += QLatin1Char('|') + title(action);
    }
    // The translated word makes the key follow the language even where no verdict adds text.
    return key + QLatin1Char('|') + loc(QStringLiteral("quit"));
}

void fillStatusMenu(QMenu& menu, const std::vector<ModuleHealth>& health, const AppSettings& settings,
                    const StatusMenuHandlers& handlers)
{
    // clear() deletes the actions the menu owns, but a submenu owns its own menu action and would
    // stay behind as a child at each refill. This has to come before clear(), after which the
    // submenus are no longer listed.
    for (QAction* action : menu.actions())
        if (action->menu())
            action->menu()->deleteLater();
    menu.clear();
    // Read at each fill, so that a refill after a theme change takes the palette's current text
    // colour.
    const QColor text = QApplication::palette().color(QPalette::Text);

    addVerdict(menu, health, settings, handlers);
    menu.addSeparator();
    QAction* monitor = menu.addAction(symbolIcon("chart.xyaxis.line", text), loc(QStringLiteral("openMonitor")));
    monitor->setObjectName(QStringLiteral("openMonitor"));
    monitor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QObject::connect(monitor, &QAction::triggered, &menu, [open = handlers.openMonitor] { open(); });
    QAction* settingsItem =
        menu.addAction(symbolIcon("gearshape", text), loc(QStringLiteral("settings")) + QStringLiteral("…"));
    settingsItem->setObjectName(QStringLiteral("settings"));
    settingsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QObject::connect(settingsItem, &QAction::triggered, &menu, [open = handlers.openSettings] { open(); });
    menu.addSeparator();
    addQuickActions(menu, handlers);
    addModes(menu, settings, handlers);
    menu.addSeparator();
    QAction* maker = menu.addAction(literal(loc(QStringLiteral("made"))));
    maker->setObjectName(QStringLiteral("made"));
    QFont small = menu.font();
    small.setPointSizeF(small.pointSizeF() - 1);
    maker->setFont(small);
    QObject::connect(maker, &QAction::triggered, &menu, [open = handlers.openSite] { open(); });
    // This quits the program itself, unlike the quitProcess action skipped above, which concerns
    // the blamed process.
    QAction* quit = menu.addAction(loc(QStringLiteral("quit")));
    quit->setObjectName(QStringLiteral("quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, &menu, [quitApp = handlers.quit] { quitApp(); });
}

} // namespace orvane
