#include "app/desktop/LoginItem.h"

#include "app/desktop/DesktopEntry.h"
#include "app/desktop/ExecLine.h"
#include "core/store/StoreFile.h"

#include <array>
#include <cstdlib>
#include <optional>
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
    .maxSize = largestDesktopEntry,
    .link = LinkAtName::followed,
    .asides = AsideCopies::numbered,
    .area = diag::Area::desktop,
    .unsaved = "starting at login is not changed",
};

bool writeEntry(const StoreFile& entry, std::string_view text) { return entry.write(text) == Saved::written; }

// Read as every user file is, so that a pipe, a device or a huge file there neither holds the
// settings window nor fills memory.
std::optional<std::string> readEntry(const StoreFile& entry)
{
    auto reading = entry.read();
    const std::string name = entry.path().string();
    if (reading.found == StoreFile::Found::unreadable)
        diag::warnOnce(diag::Area::desktop, "load " + name,
                       name + " cannot be read, is no plain file, or is over " + std::to_string(largestDesktopEntry >> 10)
                           + " KiB: taken as no entry");
    if (reading.found != StoreFile::Found::text)
        return std::nullopt;
    return std::move(reading.text);
}

// Overrides a system-wide entry of the same name, which cannot be deleted.
constexpr std::string_view hiddenEntryText = "[Desktop Entry]\n"
                                             "Type=Application\n"
                                             "Name=Orvane\n"
                                             "Hidden=true\n";

} // namespace

LoginItem::LoginItem(XdgEnvironment environment, std::filesystem::path executable, StoreWriter writingAs)
    : environment_(std::move(environment))
    , executable_(std::move(executable))
    , writingAs_(std::move(writingAs))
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
        return executableIsPermanent() && writeEntry(entryAt(userEntry()), entryText(executable_));
    if (systemEntry())
        return writeEntry(entryAt(userEntry()), hiddenEntryText);
    // The link itself goes, not what it leads to; root removes nothing in another user's folder.
    if (!entryAt(userEntry()).writable())
        return false;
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
    const auto text = readEntry(entryAt(*file));
    const auto entry = text ? parseDesktopEntry(*text) : std::nullopt;
    return entry && !entry->hidden && entry->autostartEnabled;
}

StoreFile LoginItem::entryAt(const std::filesystem::path& file) const { return StoreFile(file, entryRules, writingAs_); }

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
