#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace orvane {

// Replaces the file with the content so that a reader, or the file after a crash or power
// loss, holds either the old content or the new one: a temporary file in the same folder is
// written, synced and renamed over the target. On failure the old file is left whole and the
// temporary file is removed.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view content);
// The same with the content given in pieces, written one after another.
bool writeFileAtomically(const std::filesystem::path& target, std::span<const std::string_view> pieces);

enum class Durability {
    synced, // on disk before the rename, and the rename too: a store
    cache,  // neither: a crash may lose it, which costs only the work it saved
};
// The same in an open folder, for a caller that reaches its files only through a folder it
// has checked: `name` is replaced in one step, as written above.
bool replaceFileIn(int folder, std::string_view name, std::span<const std::string_view> pieces, Durability durability);

// Keeps the current file at target under aside, a name in the same folder, replacing an
// earlier copy, before the target is overwritten. A missing target needs nothing kept and succeeds. A link at either name is
// never followed: one at the target is kept aside itself, one at "<aside>.tmp" is removed.
bool keepFileAside(const std::filesystem::path& target, const std::filesystem::path& aside);
// The same for `name` in an open folder, kept as `aside` in that folder.
bool keepFileAside(int folder, std::string_view name, std::string_view aside);

// Removes what a write or a keeping aside of this target that was cut short (a kill, a power
// loss) left beside it: ".<name>.XXXXXX" and "<aside>.tmp". Only while no other writer of the
// target can be at work, as at the start of the one running instance.
void removeLeftoverTemporaries(const std::filesystem::path& target, const std::filesystem::path& aside = {});
// The same for the file `name` in an open folder.
void removeLeftoverTemporaries(int folder, std::string_view name, std::string_view aside = {});

// The folder a file's name is in: "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

// A symbolic link is followed to the file it names, so writing beside the target keeps the link.
std::filesystem::path resolveLinks(const std::filesystem::path& file);

} // namespace orvane
