#pragma once

#include "app/desktop/XdgEnvironment.h"
#include "core/store/StoreFile.h"

#include <filesystem>
#include <optional>

namespace orvane {

// The application's name among desktop entries, also the autostart entry's file name.
inline constexpr const char* applicationId = "org.orvane.Orvane";

// Starting at login as an XDG autostart entry, which GNOME, KDE, XFCE and systemd's
// autostart generator all read: "<config home>/autostart/<application id>.desktop".
class LoginItem {
public:
    // The entry is kept as `writingAs` may keep a store file (see StoreFile).
    LoginItem(XdgEnvironment environment, std::filesystem::path executable, StoreWriter writingAs = StoreWriter::running());

    // $APPIMAGE when set (the mounted image's path changes at every start), else this process's file.
    static std::filesystem::path currentExecutable();

    // True when the change took effect. Registering fails for a program run from a
    // temporary place, which would be gone at the next login, and when the entry cannot be
    // written. Unregistering when no entry exists succeeds.
    bool setEnabled(bool on);

    // The entry that applies (the user's, else a system-wide one of the same name) exists and
    // is neither hidden nor switched off.
    bool isEnabled() const;

private:
    StoreFile entryAt(const std::filesystem::path& file) const;
    std::filesystem::path userEntry() const;
    std::optional<std::filesystem::path> systemEntry() const;
    bool executableIsPermanent() const;

    XdgEnvironment environment_;
    std::filesystem::path executable_;
    StoreWriter writingAs_;
};

} // namespace orvane
