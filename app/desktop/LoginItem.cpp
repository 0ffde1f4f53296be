#include "app/desktop/LoginItem.h"

#include "app/desktop/DesktopEntry.h"
#include "app/desktop/ExecLine.h"
#include "core/linux/ReadFile.h"
#include "core/store/StoreFile.h"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace orvane {

namespace {

constexpr std::array<std::string_view, 4> temporaryFolders{"/tmp/", "/var/tmp/", "/dev/shm/", "/run/"};

std::string entryText(const std::filesystem::path& executable)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orvane\n"
           "Exec=" + escapeDesktopValue(quoteExecArgument(executable.string())) + "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// The entry as a user's file is kept: a link there (a dotfiles folder) is followed, and root
// writes none in another user's home.
constexpr StoreRules entryRules{
    .maxSize = 64 << 10,
    .link = LinkAtName::followed,
    .asides = AsideCopies::numbered,
    .area = diag::Area::desktop,
    .unsaved = "starting at login is not changed",
};

bool writeEntry(const std::filesystem::path& file, std::string_view text)
{
    return StoreFile(file, entryRules).write(text) == Saved::written;
}

// Overrides a system-wide entry of the same name, which cannot be deleted.
constexpr std::string_view hiddenEntryText = "[Desktop Entry]\n"
                                             "Type=Application\n"
                                             "Name=Orvane\n"
                                             "Hidden=true\n";

} // namespace

LoginItem::LoginItem(XdgEnvironment environment, std::filesystem::path executable)
    : environment_(std::move(environment))
    , executable_(std::move(executable))
{
}

std::filesystem::path LoginItem::currentExecutable()
{
    if (const char* image = std::getenv("APPIMAGE"); image && *image == '/')
        return image;
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

bool LoginItem::setEnabled(bool on)
{
    if (on)
        return executableIsPermanent() && writeEntry(userEntry(), entryText(executable_));
    if (systemEntry())
        return writeEntry(userEntry(), hiddenEntryText);
    std::error_code error;
    std::filesystem::remove(userEntry(), error);
    return !error;
}

bool LoginItem::isEnabled() const
{
    std::error_code error;
    const auto user = userEntry();
    const auto file = std::filesystem::exists(user, error) ? std::optional(user) : systemEntry();
    if (!file)
        return false;
    const auto text = sys::readFile(*file);
    const auto entry = text ? parseDesktopEntry(*text) : std::nullopt;
    return entry && !entry->hidden && entry->autostartEnabled;
}

std::filesystem::path LoginItem::userEntry() const
{
    return environment_.configHome / "autostart" / (std::string(applicationId) + ".desktop");
}

std::optional<std::filesystem::path> LoginItem::systemEntry() const
{
    for (const auto& dir : environment_.configDirs) {
        const auto file = dir / "autostart" / (std::string(applicationId) + ".desktop");
        std::error_code error;
        if (std::filesystem::exists(file, error))
            return file;
    }
    return std::nullopt;
}

bool LoginItem::executableIsPermanent() const
{
    const std::string path = executable_.string();
    // The kernel marks the file of a process whose program was deleted or replaced.
    if (!executable_.is_absolute() || path.ends_with(" (deleted)"))
        return false;
    for (const auto folder : temporaryFolders)
        if (path.starts_with(folder))
            return false;
    return true;
}

} // namespace orvane
