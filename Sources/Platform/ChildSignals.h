#pragma once

#include <spawn.h>

// What a program we start inherits of our own signal handling. We ignore SIGPIPE (a write to
// a closed pipe must fail, not end us) and may block signals in some threads; both survive
// exec, so every posix_spawn goes through here and the child starts as a freshly run program
// would: SIGPIPE and SIGTERM at their default action and nothing blocked.
namespace ChildSignals {

// Sets the default actions and the empty mask in attributes; answers the flags that make
// posix_spawn use them, for the caller to add to its own.
short reset(posix_spawnattr_t &attributes);

}
