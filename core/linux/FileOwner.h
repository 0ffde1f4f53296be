#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace orvane::sys {

// Whether what lstat or fstat described belongs to `user`. A program that may run as root
// trusts a folder only when it is its own: another user who owns a folder can link a name in
// it to any file, or swap the folder, while the program works there.
inline bool ownedBy(const struct stat& info, uid_t user) { return info.st_uid == user; }

// The same, and no one else may read, change or enter it.
inline bool privateTo(const struct stat& info, uid_t user) { return ownedBy(info, user) && (info.st_mode & 077) == 0; }

} // namespace orvane::sys
