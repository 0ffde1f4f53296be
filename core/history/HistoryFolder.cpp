/*
 * Places the default history folder under the user's XDG data directory.
 */
#include "core/history/HistoryStore.h"

#include "core/linux/UserFolders.h"

namespace orvane {

std::filesystem::path defaultHistoryFolder() { return sys::xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "Orvane"; }

} // namespace orvane
