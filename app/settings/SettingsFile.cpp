/*
 * Writes a settings file atomically, creating missing parent folders first. Links are resolved
 * beforehand, so the write targets the file they lead to.
 */
#include "app/settings/SettingsFile.h"

#include "core/history/AtomicFile.h"

namespace orvane {

bool writeSettingsFile(const std::filesystem::path& path, std::string_view content)
{
    const auto target = resolveLinks(path);
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    return writeFileAtomically(target, content);
}

} // namespace orvane
