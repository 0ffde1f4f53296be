/*
 * Turns the value of XDG_RUNTIME_DIR into a folder this process may use, and finds the session
 * bus's socket there. The socket lookup asks for the folder first, so both answers follow one
 * rule. Only a writer with uid 0 reaches the fallback, as mayWriteIn accepts every folder for
 * other users.
 */
#include "core/store/RuntimeFolder.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/linux/FileOwner.h"

#include <string>
#include <sys/stat.h>

namespace orvane {

namespace {

// A folder of the writer's own, all the way: a link at its name does not count.
bool isOwnFolder(const std::filesystem::path& folder, const StoreWriter& writer)
{
    // mayWriteIn follows a link at the name, so the S_ISDIR test on the entry itself is what
    // refuses one.
    const auto info = writer.look(folder);
    return info && S_ISDIR(info->st_mode) && sys::ownedBy(*info, writer.uid) && mayWriteIn(folder, writer);
}

std::optional<std::filesystem::path> rootsOwnInstead(const std::filesystem::path& usersFolder, const StoreWriter& writer)
{
    const bool own = isOwnFolder(rootsRuntimeFolder, writer);
    const std::string instead = own ? std::string("its single-instance socket and the traffic helper's cache are kept in ")
                                          + rootsRuntimeFolder
                                    : std::string("with no runtime folder of root's own (") + rootsRuntimeFolder
                                          + "), a second launch is not sent to this one where there is no session bus,"
                                            " and the traffic helper keeps no cache";
    diag::warnOnce(diag::Area::desktop, "another user's runtime folder " + usersFolder.string(),
                   usersFolder.string() + " is another user's runtime folder, and running as root this program writes"
                                          " in no other user's folder: " + instead);
    if (!own)
        return std::nullopt;
    return std::filesystem::path(rootsRuntimeFolder);
}

} // namespace

std::optional<std::filesystem::path> runtimeFolderFor(const char* variable, const StoreWriter& writer)
{
    // An empty value fails here too: its first character is the terminator, not a slash.
    if (variable == nullptr || variable[0] != '/')
        return std::nullopt;
    const std::filesystem::path folder(variable);
    // For uid 1000, "/run/user/1000" is returned without a look at the disk, so the folder may be
    // missing.
    if (mayWriteIn(folder, writer))
        return folder;
    return rootsOwnInstead(folder, writer);
}

std::optional<std::filesystem::path> sessionBusSocket(const char* variable, const StoreWriter& writer)
{
    const auto folder = runtimeFolderFor(variable, writer);
    if (!folder)
        return std::nullopt;
    auto socket = *folder / "bus";
    struct stat info {};
    // Where the writer is not root the folder went unjudged, so only this owner test rejects
    // another user's socket.
    if (::lstat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || !sys::ownedBy(info, writer.uid))
        return std::nullopt;
    return socket;
}

} // namespace orvane
