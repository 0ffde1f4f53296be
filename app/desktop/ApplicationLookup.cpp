/*
 * Turns a desktop-file id into a command ready to start: the id picks the file, parseDesktopEntry
 * reads it, findProgram checks TryExec and parseExec splits the Exec line. Only a folder without a
 * regular file of that name passes the search on; a failure at a later step ends it with nothing.
 */
#include "app/desktop/ApplicationLookup.h"

#include "app/desktop/DesktopEntry.h"
#include "app/desktop/ExecLine.h"
#include "core/store/StoreFile.h"

namespace orvane {

std::optional<InstalledApplication> findApplication(const std::string& id, const XdgEnvironment& environment)
{
    for (const auto& folder : environment.applicationFolders()) {
        const auto file = folder / (id + ".desktop");
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        // Read without waiting on a pipe put in its place since, nor taking in a huge file.
        const auto text = readStoreFile(file, largestDesktopEntry, LinkAtName::followed);
        // When no text could be read, entry stays empty and the search stops, just as for a
        // malformed entry.
        const auto entry = text ? parseDesktopEntry(*text) : std::nullopt;
        if (!entry || entry->hidden || entry->type != "Application")
            return std::nullopt;
        if (!entry->tryExec.empty() && findProgram(entry->tryExec, environment.searchPath).empty())
            return std::nullopt;
        // The name, icon and path fill %c, %i and %k.
        const auto command = parseExec(entry->exec, {entry->name, entry->icon, file.string()});
        if (!command)
            return std::nullopt;
        return InstalledApplication{*entry, file, *command};
    }
    return std::nullopt;
}

} // namespace orvane
