#pragma once

#include "core/diagnostics/Diagnostics.h"
#include "core/store/PathWalk.h"
#include "core/store/StoreWriter.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace orvane {

// The whole text of a file a store keeps, read only when it is a plain file of at most maxSize
// bytes, at the name itself or, when links are followed, where they lead. A pipe, a device or
// a folder in the file's place is not read (nor waited on): those, a larger file and one that
// cannot be opened give nothing, which a store takes as an unreadable file.
std::optional<std::string> readStoreFile(const std::filesystem::path& file, size_t maxSize,
                                         LinkAtName link = LinkAtName::replaced);

// Running as root (sudo -E keeps the user's HOME and XDG folders), a store is written only
// where every folder and link on the way, through every link of a chain, is root's and no
// other user may change it (see walkPath): another user's folder or link could turn the write
// into one over a file only root may change. Any other user writes wherever the system lets it.
bool mayWriteIn(const std::filesystem::path& folder, const StoreWriter& writer);

enum class StoreFolder {
    ready,
    unusable,     // cannot be made, or is no folder
    anotherUsers, // running as root, on the way through a folder of another user
};

// Makes the folder and any missing folder above it, and tells whether a store's file may be
// written there. Nothing is made where a link leads nowhere, nor anywhere for root in another
// user's folder.
StoreFolder prepareStoreFolder(const std::filesystem::path& folder, const StoreWriter& writer);

// What an unreadable file becomes before a save replaces it.
enum class AsideCopies {
    latest,   // "<name>.bad", the latest unreadable file replacing an older copy
    numbered, // "<name>.bad", then "<name>.bad-2" and on: every copy is kept
};

// How a store keeps its file.
struct StoreRules {
    // Well above anything the program writes: a file far larger is no file of this program,
    // and reading it would cost its size in memory.
    size_t maxSize;
    LinkAtName link = LinkAtName::replaced;
    AsideCopies asides = AsideCopies::latest;
    diag::Area area;
    // What the log says is lost where root may not write ("the history is not saved").
    std::string_view unsaved;
};

enum class Saved {
    written,
    refused, // root in another user's folder: said once in the log
    failed,
};

// A file a store keeps in the user's folders: the one way the stores read it, replace it
// atomically, keep an unreadable one aside and clean up after saves cut short, under the
// rule that root writes in no folder of another user. Running as root, a link on the way to
// the file, or at its name, is followed only where every link of the chain and every folder
// it passes is root's alone, so that a link another user planted or could re-point neither
// shows root a file that user could not read nor takes a write of root's; a file reached so
// is neither read nor written, and the log says so once. Root's walk opens each step in the
// folder before it, and every read and write goes through the last folder it holds open, so a
// folder swapped for a link after it was judged changes nothing. In another user's folder, or
// at a name another user holds in a folder others may write in, root reads only that user's
// plain file, and keeps nothing aside, writes or removes nothing there.
class StoreFile {
public:
    StoreFile(std::filesystem::path file, StoreRules rules, StoreWriter writer = StoreWriter::running());

    enum class Found { nothing, unreadable, text };
    struct Reading {
        Found found;
        std::string text;
    };
    // Nothing only when the file is surely not there: a folder that cannot be searched may
    // hide a file, which counts as unreadable.
    Reading read() const;

    // Whether this process may write here; when not, says so once in the log.
    bool writable() const;
    // Makes the folder the file is written in, where this process may write.
    StoreFolder prepareFolder() const;
    Saved write(std::span<const std::string_view> pieces) const;
    Saved write(std::string_view text) const;
    // Keeps the file as it is now as the rules say, before a save or a removal replaces it;
    // true when it is kept or there is none.
    bool keepAside() const;
    bool remove() const;
    // Removes the temporary files that writes cut short left beside the file, where this
    // process may write; only while no other writer of it can be at work.
    void removeLeftovers() const;

    const std::filesystem::path& path() const { return file_; }
    // Where the file is written: the name itself, or where a followed link leads.
    std::filesystem::path target() const;
    std::filesystem::path folder() const;

private:
    // Where the file is written, and whether this writer may reach it.
    struct Route {
        Way way;
        std::filesystem::path target;
        WalkedPath walked; // root's walk to the file; no other writer is judged
    };
    Route route() const;
    // Whether the route is the writer's own; when not, says so once in the log.
    bool permitted(const Route& route) const;
    StoreFolder prepareFolder(const Route& route) const;
    std::filesystem::path asideOf(const std::filesystem::path& target) const;

    std::filesystem::path file_;
    StoreRules rules_;
    StoreWriter writer_;
};

} // namespace orvane
