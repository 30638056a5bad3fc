/*
 * Writes two signal sets into already initialised spawn attributes; they take effect only once the
 * returned flags are set there too.
 */
#include "ChildSignals.h"

#include <csignal>

short ChildSignals::reset(posix_spawnattr_t &attributes)
{
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    return POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
}
