/*
 * Fills in the attributes for a posix_spawn call and ties their release to the object's lifetime.
 */
#include "app/desktop/SpawnSetup.h"

#include <signal.h>

namespace orvane {

SpawnSetup::SpawnSetup(Session session)
{
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // The mask and the default set above take effect only when their flags are set, so a new
    // attribute needs its flag here too.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (session == Session::own)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attributes, flags);
}

SpawnSetup::~SpawnSetup()
{
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

} // namespace orvane
