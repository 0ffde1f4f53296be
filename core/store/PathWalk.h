#pragma once

#include "core/linux/FileDescriptor.h"
#include "core/store/StoreWriter.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace orvane {

// What a link at a store file's name stands for.
enum class LinkAtName {
    // Nothing: it is not read, and the next save puts a file in its place.
    replaced,
    // The file: a settings file kept in a dotfiles folder or linked into a synced one is read at
    // the link's target and replaced beside it, so the link stays.
    followed,
};

// How a walk reached the end of a path, judged for the walker.
enum class Way {
    // Every folder and link on the way is the walker's, and no folder is one others may change.
    own,
    // A folder on the way is another user's or open to others' writes, or the entry at the name
    // is another user's in a folder others may write in, and no link was followed.
    pastOthers,
    // A link would be followed where it, or a folder on the way before or after it, is another
    // user's or open to others' writes: the walk stops there, and nothing beyond is looked at.
    throughOthers,
};

struct WalkedPath {
    Way way;
    // Where the path leads: its name, or where a followed link at the name leads. Free of links.
    std::filesystem::path end;
    // What is at `end`; nothing when it is missing or the walk stopped before it.
    std::optional<struct stat> found;
    // More links than the system follows in one path, or a link that vanished as it was read.
    bool loops = false;
    // Nothing is made on the way to `end`: a link to a folder on the way leads nowhere, or the
    // path goes up (`..`) out of a folder that is missing, which the system cannot resolve.
    bool leadsNowhere = false;
    // A walk by descriptors that was not stopped holds the last folder it reached open, and the
    // names from there to `end`: one name when `end`'s folder was reached, more when folders on
    // the way are missing, and "." when the path ends at that folder itself. Every read and write
    // goes through this folder, so what was judged is what is used.
    sys::FileDescriptor folder{};
    struct stat folderFound {};
    std::vector<std::string> beyond{};
    // Something is at a name on the way that the walk could not open, other than a missing one.
    bool blocked = false;
};

// Resolves the path step by step as the system would, `..` included, through the writer's seam:
// each folder and link is judged by its owner and its write bits, a link at the name is followed
// only as `atName` says, and at most 40 links are followed. A folder others may write in counts
// as theirs, except a sticky one (as /tmp) that only its entries' owners may change, where an
// entry of another user at the path's name is still theirs; a name still to be made counts as the
// writer's only where no one else can make it first. walkPath judges by names alone (for a folder
// another program then uses by its name); openPath opens each step at the one before it without
// following it, for a store that reads and writes only through what was judged.
WalkedPath walkPath(const std::filesystem::path& path, const StoreWriter& writer, LinkAtName atName);
WalkedPath openPath(const std::filesystem::path& path, const StoreWriter& writer, LinkAtName atName);

// Whether others may change the entries in a folder of this mode.
bool openToOthers(const struct stat& info);

} // namespace orvane
