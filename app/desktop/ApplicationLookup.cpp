#include "app/desktop/ApplicationLookup.h"

#include "app/desktop/ExecLine.h"
#include "core/linux/ReadFile.h"

namespace orvane {

std::optional<InstalledApplication> findApplication(const std::string& id, const XdgEnvironment& environment)
{
    for (const auto& folder : environment.applicationFolders()) {
        const auto file = folder / (id + ".desktop");
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            continue;
        const auto text = sys::readFile(file);
        const auto entry = text ? parseDesktopEntry(*text) : std::nullopt;
        if (!entry || entry->hidden || entry->type != "Application")
            return std::nullopt;
        if (!entry->tryExec.empty() && findProgram(entry->tryExec, environment.searchPath).empty())
            return std::nullopt;
        const auto command = parseExec(entry->exec, {entry->name, entry->icon, file.string()});
        if (!command)
            return std::nullopt;
        return InstalledApplication{*entry, file, *command};
    }
    return std::nullopt;
}

} // namespace orvane
