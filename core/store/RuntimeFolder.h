#pragma once

#include "core/store/StoreFile.h"

#include <filesystem>
#include <optional>

namespace orvane {

// Root's runtime folder, which the login manager makes for a session of root and removes
// with it.
inline constexpr const char* rootsRuntimeFolder = "/run/user/0";

// The runtime folder this process keeps its sockets and caches in, given the value of
// XDG_RUNTIME_DIR (null when it is unset): that folder, when it is an absolute path that
// `writer` may write in (see mayWriteIn). Root given another user's folder (sudo -E keeps the
// variable) takes a runtime folder of its own instead when one exists, and none otherwise,
// and says so once in the log: a folder root made there would be root's in the user's
// session, where the user's own launches could no longer use it.
std::optional<std::filesystem::path> runtimeFolderFor(const char* variable, const StoreWriter& writer);

// The session bus's socket in that runtime folder: its entry "bus", when that is a socket of
// the writer's own at the name itself. A link there is not taken, wherever it leads: whoever
// may write in the folder can point it at a bus of theirs between this look and the connect,
// and a bus where this program's name is taken sends every launch away as a second one.
std::optional<std::filesystem::path> sessionBusSocket(const char* variable, const StoreWriter& writer);

} // namespace orvane
