#include "core/store/PathWalk.h"

#include "core/linux/FileOwner.h"

#include <deque>
#include <vector>

namespace orvane {

namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows while resolving one path.
constexpr int maxLinks = 40;

bool openToOthers(const struct stat& info) { return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// Another user who may write in a folder can swap any name in it; in a sticky folder only an
// entry's owner can, so passing through it stays safe where each entry is the walker's.
bool trustedFolder(const struct stat& info, uid_t uid)
{
    return sys::ownedBy(info, uid) && (!openToOthers(info) || (info.st_mode & S_ISVTX) != 0);
}

// A name still to be made could be made first by anyone who may write in its folder.
bool mayMakeIn(const struct stat& folder, uid_t uid) { return sys::ownedBy(folder, uid) && !openToOthers(folder); }

class Walker {
public:
    Walker(const StoreWriter& writer, LinkAtName atName) : writer_(writer), atName_(atName) {}

    WalkedPath walk(const fs::path& path)
    {
        std::error_code error;
        prepend(fs::absolute(path, error).relative_path(), false);
        enter("/");
        while (!done_ && !ahead_.empty())
            step();
        if (!done_) // the path ended in "." or ".."
            finish(at_, writer_.look(at_));
        return walked_;
    }

private:
    // A part that a link to a folder names, as opposed to one of the path or of where a link at
    // the name leads: a folder missing there is where a link leads nowhere, and is not made.
    struct Part {
        fs::path name;
        bool inFolderLink;
    };

    void prepend(const fs::path& path, bool inFolderLink)
    {
        std::vector<Part> parts;
        for (const auto& part : path)
            parts.push_back({.name = part, .inFolderLink = inFolderLink});
        ahead_.insert(ahead_.begin(), parts.begin(), parts.end());
    }

    // The path from here on, as the rest of it is written.
    fs::path withRest(fs::path from)
    {
        for (const auto& part : ahead_)
            from /= part.name;
        ahead_.clear();
        return from.lexically_normal();
    }

    void enter(const fs::path& folder)
    {
        at_ = folder;
        const auto info = writer_.look(folder);
        if (!info)
            return finishMissing(folder, false);
        folder_ = *info;
        judgeFolder(*info);
        if (untrusted_ && linked_)
            stop(folder);
    }

    void judgeFolder(const struct stat& info) { untrusted_ = untrusted_ || !trustedFolder(info, writer_.uid); }

    void step()
    {
        const Part part = ahead_.front();
        ahead_.pop_front();
        if (part.name.empty() || part.name == ".")
            return;
        if (part.name == "..")
            return enter(at_.parent_path());
        const fs::path next = at_ / part.name;
        const bool last = ahead_.empty();
        if (last && !nameSeen_) {
            walked_.name = next;
            nameSeen_ = true;
        }
        const auto info = writer_.look(next);
        if (!info)
            return finishMissing(next, part.inFolderLink);
        if (S_ISLNK(info->st_mode) && (!last || atName_ == LinkAtName::followed))
            return follow(next, *info, !last || part.inFolderLink);
        if (last)
            return finish(next, info);
        enter(next);
    }

    void follow(const fs::path& link, const struct stat& info, bool toFolder)
    {
        if (untrusted_ || !sys::ownedBy(info, writer_.uid))
            return stop(link);
        const auto target = ++links_ <= maxLinks ? writer_.readLink(link) : std::nullopt;
        if (!target) {
            walked_.loops = true;
            return finish(withRest(link), std::nullopt);
        }
        linked_ = true;
        prepend(target->relative_path(), toFolder);
        if (target->is_absolute())
            enter("/");
    }

    // What is missing from here on would be made by the writer.
    void finishMissing(const fs::path& missing, bool inFolderLink)
    {
        if (!mayMakeIn(folder_, writer_.uid))
            untrusted_ = true;
        walked_.leadsNowhere = inFolderLink;
        finish(withRest(missing), std::nullopt);
    }

    void finish(const fs::path& end, const std::optional<struct stat>& found)
    {
        if (found && S_ISDIR(found->st_mode))
            judgeFolder(*found);
        if (untrusted_ && linked_)
            return stop(end);
        walked_.way = untrusted_ ? Way::pastOthers : Way::own;
        walked_.end = end;
        walked_.found = found;
        if (!nameSeen_)
            walked_.name = end;
        done_ = true;
    }

    void stop(const fs::path& at)
    {
        walked_.way = Way::throughOthers;
        walked_.end = at;
        walked_.found.reset();
        if (!nameSeen_)
            walked_.name = at;
        done_ = true;
    }

    const StoreWriter& writer_;
    const LinkAtName atName_;
    std::deque<Part> ahead_;
    fs::path at_;
    struct stat folder_ {};
    WalkedPath walked_{.way = Way::own, .name = {}, .end = {}, .found = std::nullopt, .loops = false, .leadsNowhere = false};
    int links_ = 0;
    bool untrusted_ = false;
    bool linked_ = false;
    bool nameSeen_ = false;
    bool done_ = false;
};

} // namespace

WalkedPath walkPath(const fs::path& path, const StoreWriter& writer, LinkAtName atName)
{
    return Walker(writer, atName).walk(path);
}

} // namespace orvane
