#pragma once

#include "core/store/StoreWriter.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>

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
    // A folder on the way is another user's or open to others' writes, and no link was followed.
    pastOthers,
    // A link would be followed where it, or a folder on the way before or after it, is another
    // user's or open to others' writes: the walk stops there, and nothing beyond is looked at.
    throughOthers,
};

struct WalkedPath {
    Way way;
    // The path's folder with every link in it resolved, and its name.
    std::filesystem::path name;
    // Where the path leads: `name`, or where a followed link at the name leads. Free of links.
    std::filesystem::path end;
    // What is at `end`; nothing when it is missing or the walk stopped before it.
    std::optional<struct stat> found;
    // More links than the system follows in one path, or a link that vanished as it was read.
    bool loops = false;
    // A link to a folder on the way leads nowhere: the folders it names are not made.
    bool leadsNowhere = false;
};

// Resolves the path step by step as the system would, through the writer's seam: each folder
// and link is judged by its owner and its write bits, a link at the name is followed only as
// `atName` says, and at most 40 links are followed. A folder others may write in counts as
// theirs, except a sticky one (as /tmp) that only its entries' owners may change; a name still
// to be made counts as the writer's only where no one else can make it first.
WalkedPath walkPath(const std::filesystem::path& path, const StoreWriter& writer, LinkAtName atName);

} // namespace orvane
