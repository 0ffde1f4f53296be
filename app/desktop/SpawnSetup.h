#pragma once

#include <spawn.h>

namespace orvane {

// The file actions and attributes of one posix_spawn, freed when it goes. The child starts with
// no signal blocked and every signal at its default, since the caller may run on a thread with
// signals blocked or handled. Callers add their own file actions.
class SpawnSetup {
public:
    enum class Session { inherited, own };

    explicit SpawnSetup(Session session);
    ~SpawnSetup();
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

} // namespace orvane
