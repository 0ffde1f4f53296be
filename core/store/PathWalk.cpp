#include "core/store/PathWalk.h"

#include "core/linux/FileOwner.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace orvane {

namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows while resolving one path.
constexpr int maxLinks = 40;

// Another user who may write in a folder can swap any name in it; in a sticky folder only an
// entry's owner can, so passing through it stays safe where each entry is the walker's.
bool trustedFolder(const struct stat& info, uid_t uid)
{
    return sys::ownedBy(info, uid) && (!openToOthers(info) || (info.st_mode & S_ISVTX) != 0);
}

// A name still to be made could be made first by anyone who may write in its folder.
bool mayMakeIn(const struct stat& folder, uid_t uid) { return sys::ownedBy(folder, uid) && !openToOthers(folder); }

// What one step found, not following a link there; the descriptor only on a walk by descriptors.
struct Reached {
    std::optional<struct stat> found;
    sys::FileDescriptor fd;
    int error = 0;
};

// How a walk looks at each step: by names, or by descriptors.
class Steps {
public:
    virtual ~Steps() = default;
    virtual Reached top() const = 0;
    // `name` in the folder reached before (".." included), which is at `path` free of links.
    virtual Reached next(const Reached& folder, const std::string& name, const fs::path& path) const = 0;
    virtual std::optional<fs::path> linkText(const Reached& link, const fs::path& path) const = 0;
};

class StepsByName : public Steps {
public:
    explicit StepsByName(const StoreWriter& writer) : writer_(writer) {}
    Reached top() const override { return next({}, "/", "/"); }
    Reached next(const Reached&, const std::string&, const fs::path& path) const override
    {
        auto found = writer_.look(path);
        const int error = found ? 0 : ENOENT;
        return {.found = std::move(found), .fd = {}, .error = error};
    }
    std::optional<fs::path> linkText(const Reached&, const fs::path& path) const override { return writer_.readLink(path); }

private:
    const StoreWriter& writer_;
};

class StepsByDescriptor : public Steps {
public:
    explicit StepsByDescriptor(const StoreWriter& writer) : writer_(writer) {}
    Reached top() const override { return judged(sys::FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), "/"); }
    Reached next(const Reached& folder, const std::string& name, const fs::path& path) const override
    {
        return judged(sys::FileDescriptor(::openat(folder.fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)), path);
    }
    std::optional<fs::path> linkText(const Reached& link, const fs::path&) const override
    {
        // An empty name reads the link the descriptor itself stands for.
        char text[PATH_MAX];
        const ssize_t length = ::readlinkat(link.fd.get(), "", text, sizeof text);
        if (length < 0 || static_cast<size_t>(length) >= sizeof text)
            return std::nullopt;
        return fs::path(std::string(text, static_cast<size_t>(length)));
    }

private:
    Reached judged(sys::FileDescriptor fd, const fs::path& path) const
    {
        if (!fd)
            return {.found = std::nullopt, .fd = {}, .error = errno};
        auto found = writer_.lookOpen(fd.get(), path);
        const int error = found ? 0 : EIO;
        return {.found = std::move(found), .fd = std::move(fd), .error = error};
    }

    const StoreWriter& writer_;
};

class Walker {
public:
    Walker(const StoreWriter& writer, const Steps& steps, LinkAtName atName) : writer_(writer), steps_(steps), atName_(atName) {}

    WalkedPath walk(const fs::path& path)
    {
        std::error_code error;
        prepend(fs::absolute(path, error).relative_path(), false);
        enter("/", steps_.top());
        while (!done_ && !ahead_.empty())
            step();
        if (!done_) // the path ended in "." or ".."
            finishAtFolder();
        return std::move(walked_);
    }

private:
    // A part that a link to a folder names, as opposed to one of the path or of where a link at
    // the name leads: a folder missing there is where a link leads nowhere, and is not made.
    struct Part {
        std::string name;
        bool inFolderLink;
    };

    void prepend(const fs::path& path, bool inFolderLink)
    {
        std::vector<Part> parts;
        for (const auto& part : path)
            if (!part.empty() && part != ".")
                parts.push_back({.name = part.string(), .inFolderLink = inFolderLink});
        ahead_.insert(ahead_.begin(), parts.begin(), parts.end());
    }

    void enter(const fs::path& folder, Reached reached)
    {
        at_ = folder;
        if (!reached.found)
            return finishMissing(folder, reached.error, false);
        folder_ = std::move(reached);
        judgeFolder(*folder_.found);
        if (untrusted_ && linked_)
            stop(folder);
    }

    void judgeFolder(const struct stat& info) { untrusted_ = untrusted_ || !trustedFolder(info, writer_.uid); }

    void step()
    {
        const Part part = ahead_.front();
        ahead_.pop_front();
        // The parent of the folder reached, as the system takes it, never the text cut short.
        const fs::path next = part.name == ".." ? at_.parent_path() : at_ / part.name;
        if (part.name == "..")
            return enter(next, steps_.next(folder_, part.name, next));
        const bool last = ahead_.empty();
        auto reached = steps_.next(folder_, part.name, next);
        if (!reached.found)
            return finishMissing(next, reached.error, part.inFolderLink);
        if (S_ISLNK(reached.found->st_mode) && (!last || atName_ == LinkAtName::followed))
            return follow(next, reached, !last || part.inFolderLink);
        if (last)
            return finish(next, reached.found, {part.name});
        enter(next, std::move(reached));
    }

    void follow(const fs::path& link, const Reached& reached, bool toFolder)
    {
        if (untrusted_ || !sys::ownedBy(*reached.found, writer_.uid))
            return stop(link);
        const auto target = ++links_ <= maxLinks ? steps_.linkText(reached, link) : std::nullopt;
        if (!target) {
            walked_.loops = true;
            auto [end, names] = withRest(link);
            return finish(end, std::nullopt, std::move(names));
        }
        linked_ = true;
        prepend(target->relative_path(), toFolder);
        if (target->is_absolute())
            enter("/", steps_.top());
    }

    // What is missing from here on would be made by the writer, but not through a `..`: the
    // system finds nothing above a folder that is not there.
    void finishMissing(const fs::path& missing, int error, bool inFolderLink)
    {
        if (!folder_.found || !mayMakeIn(*folder_.found, writer_.uid))
            untrusted_ = true;
        walked_.blocked = error != ENOENT;
        for (const auto& part : ahead_)
            walked_.leadsNowhere = walked_.leadsNowhere || part.name == "..";
        walked_.leadsNowhere = walked_.leadsNowhere || inFolderLink;
        auto [end, names] = withRest(missing);
        finish(end, std::nullopt, std::move(names));
    }

    // The path from `from` on as the rest of it is written, and the names in it from the folder
    // reached last.
    std::pair<fs::path, std::vector<std::string>> withRest(const fs::path& from)
    {
        std::vector<std::string> names{from.filename().string()};
        fs::path end = from;
        for (const auto& part : ahead_) {
            names.push_back(part.name);
            end /= part.name;
        }
        ahead_.clear();
        return {end, std::move(names)};
    }

    void finishAtFolder()
    {
        const std::optional<struct stat> found = folder_.found;
        finish(at_, found, {"."});
    }

    void finish(const fs::path& end, const std::optional<struct stat>& found, std::vector<std::string> beyond)
    {
        if (found && S_ISDIR(found->st_mode))
            judgeFolder(*found);
        // Another user's entry in a folder open to others is theirs, as it would be in their own.
        if (found && !sys::ownedBy(*found, writer_.uid) && (!folder_.found || openToOthers(*folder_.found)))
            untrusted_ = true;
        if (untrusted_ && linked_)
            return stop(end);
        walked_.way = untrusted_ ? Way::pastOthers : Way::own;
        walked_.end = end;
        walked_.found = found;
        if (folder_.found)
            walked_.folderFound = *folder_.found;
        walked_.folder = std::move(folder_.fd);
        walked_.beyond = std::move(beyond);
        done_ = true;
    }

    void stop(const fs::path& at)
    {
        walked_.way = Way::throughOthers;
        walked_.end = at;
        walked_.found.reset();
        done_ = true;
    }

    const StoreWriter& writer_;
    const Steps& steps_;
    const LinkAtName atName_;
    std::deque<Part> ahead_;
    fs::path at_;
    Reached folder_;
    WalkedPath walked_{.way = Way::own, .end = {}, .found = std::nullopt};
    int links_ = 0;
    bool untrusted_ = false;
    bool linked_ = false;
    bool done_ = false;
};

} // namespace

bool openToOthers(const struct stat& info) { return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

WalkedPath walkPath(const fs::path& path, const StoreWriter& writer, LinkAtName atName)
{
    return Walker(writer, StepsByName(writer), atName).walk(path);
}

WalkedPath openPath(const fs::path& path, const StoreWriter& writer, LinkAtName atName)
{
    return Walker(writer, StepsByDescriptor(writer), atName).walk(path);
}

} // namespace orvane
