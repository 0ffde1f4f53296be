/*
 * Turns a request into an ordered list of candidates and stops at the first one the launcher
 * accepts. The candidates are desktop entry ids, looked up in the environment taken at
 * construction, or ready command lines. An address passes a strict check first, then goes either
 * to a settings pane of the current desktop or to a general opener.
 */
#include "app/desktop/Workspace.h"

#include "app/desktop/ApplicationLookup.h"
#include "app/desktop/DesktopChoices.h"

#include <QUrl>

namespace orvane {

Workspace::Workspace(XdgEnvironment environment, Launcher& launcher)
    : environment_(std::move(environment))
    , launcher_(launcher)
{
}

void Workspace::openActivityMonitor()
{
    launchFirstApplication(systemMonitorIds(environment_.currentDesktops));
}

void Workspace::openURL(const std::string& text)
{
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    // A scheme is required: the address goes to an opener as an argument, and one that
    // started with "-" would be read as an option.
    if (text.empty() || !url.isValid() || url.scheme().isEmpty())
        return;
    // Checked before the openers, and final: a pane address never reaches xdg-open, even when no
    // candidate starts.
    if (const auto pane = settingsPaneOf(text)) {
        if (*pane == SettingsPane::storage)
            launchFirstApplication(storageAnalyserIds(environment_.currentDesktops));
        else
            runFirst(panelCommands(*pane, environment_.currentDesktops));
        return;
    }
    const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
    runFirst({{"xdg-open", address}, {"gio", "open", address}});
}

bool Workspace::launchFirstApplication(const std::vector<std::string>& ids)
{
    for (const auto& id : ids) {
        const auto application = findApplication(id, environment_);
        if (!application)
            continue;
        // A terminal program becomes an empty command when no terminal is found; the loop then
        // moves on to the next id.
        const auto command = application->entry.terminal ? inTerminal(application->command) : application->command;
        if (!command.empty() && launcher_.launch(command))
            return true;
    }
    return false;
}

bool Workspace::runFirst(const std::vector<std::vector<std::string>>& commands)
{
    for (const auto& command : commands)
        if (launcher_.launch(command))
            return true;
    return false;
}

// Debian's chosen terminal, else the user's; the program runs as the terminal's -e argument list.
std::vector<std::string> Workspace::inTerminal(const std::vector<std::string>& command) const
{
    auto terminal = findProgram("x-terminal-emulator", environment_.searchPath).string();
    if (terminal.empty())
        terminal = findProgram(environment_.terminal, environment_.searchPath).string();
    if (terminal.empty())
        return {};
    std::vector<std::string> wrapped{terminal, "-e"};
    // The command's words stay separate arguments: {"top", "-d", "5"} becomes {terminal, "-e",
    // "top", "-d", "5"}, with no shell quoting needed.
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

} // namespace orvane
