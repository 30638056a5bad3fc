/*
 * Hashes a pane in agreement with its operator==.
 */
#include "Model/Pane.h"

size_t qHash(const Pane &pane, size_t seed) noexcept
{
    seed = qHashMulti(seed, int(pane.kind), pane.id);
    // Equality ignores the source of other kinds, so the hash must too.
    return pane.kind == Pane::Kind::app ? qHash(pane.source, seed) : seed;
}
