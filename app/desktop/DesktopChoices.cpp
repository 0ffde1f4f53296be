/*
 * Turns the names of the current desktops into candidate system monitors, disk analysers and
 * settings commands, in order of preference. familyOf reduces a name to a Family, familiesFor
 * lists the current families followed by all of them, and appendNew merges each family's
 * candidates so that a family met twice adds nothing. The results are only candidates: nothing
 * here checks what is installed. Apart from that, settingsPaneOf maps an address to its pane.
 */
#include "app/desktop/DesktopChoices.h"

#include <QString>

#include <algorithm>
#include <array>

namespace orvane {

namespace {

using Command = std::vector<std::string>;

enum class Family { gnome, kde, xfce, mate, lxqt };
// Must hold each Family once. familiesFor appends it whole and panelCommands subtracts its size,
// so a new family has to be added here as well as in the switches below.
constexpr std::array<Family, 5> allFamilies{Family::gnome, Family::kde, Family::xfce, Family::mate, Family::lxqt};

// Desktops that ship GNOME's tools under their own name.
std::optional<Family> familyOf(const std::string& desktop)
{
    // Lower case makes "GNOME" and "X-Cinnamon" match the names below.
    const QString name = QString::fromStdString(desktop).toLower();
    if (name == "gnome" || name == "unity" || name == "budgie" || name == "cinnamon" || name == "x-cinnamon")
        return Family::gnome;
    if (name == "kde")
        return Family::kde;
    if (name == "xfce")
        return Family::xfce;
    if (name == "mate")
        return Family::mate;
    if (name == "lxqt")
        return Family::lxqt;
    // An unknown desktop adds no family, and familiesFor passes over it.
    return std::nullopt;
}

// The current desktops' families in their order, then the others.
std::vector<Family> familiesFor(const std::vector<std::string>& desktops)
{
    std::vector<Family> families;
    for (const auto& desktop : desktops)
        if (const auto family = familyOf(desktop))
            families.push_back(*family);
    // Repeats stay in: {"Budgie", "GNOME"} gives gnome, gnome, then all five. Dropping them from
    // this tail would break the count panelCommands takes from the size.
    families.insert(families.end(), allFamilies.begin(), allFamilies.end());
    return families;
}

// Keeps the first occurrence and its place, so an item added early keeps its higher preference.
template <typename T>
void appendNew(std::vector<T>& list, const std::vector<T>& items)
{
    for (const auto& item : items)
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
}

std::vector<std::string> monitorsOf(Family family)
{
    switch (family) {
    case Family::gnome: return {"org.gnome.SystemMonitor", "gnome-system-monitor"};
    case Family::kde: return {"org.kde.plasma-systemmonitor", "org.kde.ksysguard"};
    case Family::xfce: return {"org.xfce.taskmanager", "xfce4-taskmanager"};
    case Family::mate: return {"mate-system-monitor"};
    case Family::lxqt: return {"qps"};
    }
    // Reached only for a value outside the enumerators. With no default case, a compiler can warn
    // when a new family is not handled.
    return {};
}

std::vector<std::string> analysersOf(Family family)
{
    switch (family) {
    case Family::gnome: return {"org.gnome.baobab"};
    case Family::kde: return {"org.kde.filelight"};
    default: return {};
    }
}

std::vector<Command> powerPanelsOf(Family family)
{
    switch (family) {
    case Family::gnome: return {{"gnome-control-center", "power"}};
    case Family::kde:
        // Alternatives for one panel. appendNew compares whole command lines, so programs given
        // the same module remain separate candidates.
        return {{"systemsettings", "kcm_powerdevilprofilesconfig"},
                {"kcmshell6", "kcm_powerdevilprofilesconfig"},
                {"kcmshell5", "powerdevilprofilesconfig"}};
    case Family::xfce: return {{"xfce4-power-manager-settings"}};
    case Family::mate: return {{"mate-power-preferences"}};
    case Family::lxqt: return {};
    }
    return {};
}

std::vector<Command> networkPanelsOf(Family family)
{
    switch (family) {
    case Family::gnome: return {{"gnome-control-center", "network"}};
    case Family::kde:
        return {{"systemsettings", "kcm_networkmanagement"},
                {"kcmshell6", "kcm_networkmanagement"},
                {"kcmshell5", "kcm_networkmanagement"}};
    default: return {};
    }
}

} // namespace

// Matches the whole address exactly; anything else, even a longer address with the same start,
// gives nothing.
std::optional<SettingsPane> settingsPaneOf(std::string_view url)
{
    if (url == storagePaneURL)
        return SettingsPane::storage;
    if (url == batteryPaneURL)
        return SettingsPane::battery;
    if (url == networkPaneURL)
        return SettingsPane::network;
    return std::nullopt;
}

// For {"XFCE"} the list starts with org.xfce.taskmanager and xfce4-taskmanager, goes on with the
// GNOME, KDE, MATE and LXQt ids, and ends with htop and btop.
std::vector<std::string> systemMonitorIds(const std::vector<std::string>& desktops)
{
    std::vector<std::string> ids;
    for (const Family family : familiesFor(desktops))
        appendNew(ids, monitorsOf(family));
    appendNew(ids, {"htop", "btop"});
    return ids;
}

std::vector<std::string> storageAnalyserIds(const std::vector<std::string>& desktops)
{
    std::vector<std::string> ids;
    for (const Family family : familiesFor(desktops))
        appendNew(ids, analysersOf(family));
    appendNew(ids, {"qdirstat"});
    return ids;
}

std::vector<std::vector<std::string>> panelCommands(SettingsPane pane, const std::vector<std::string>& desktops)
{
    std::vector<Command> commands;
    const auto families = familiesFor(desktops);
    if (pane == SettingsPane::battery) {
        for (const Family family : families)
            appendNew(commands, powerPanelsOf(family));
        return commands;
    }
    // The storage pane leaves here with an empty list.
    if (pane != SettingsPane::network)
        return commands;
    // The connection editor works on every desktop, so it comes before other desktops' panels.
    const std::size_t own = families.size() - allFamilies.size();
    // The first `own` families are the current desktops'. For {"KDE"} there are 6 families, so own
    // is 1: KDE's three commands come first, then the editor, then GNOME's panel, while KDE's
    // second turn adds nothing. With no known desktop own is 0 and the editor leads.
    for (std::size_t i = 0; i < own; ++i)
        appendNew(commands, networkPanelsOf(families[i]));
    appendNew(commands, {{"nm-connection-editor"}});
    for (const Family family : allFamilies)
        appendNew(commands, networkPanelsOf(family));
    return commands;
}

} // namespace orvane
