/*
 * Hashes a place by its page and search together, the two fields its equality compares.
 */
#include "Model/Place.h"

size_t qHash(const Place &place, size_t seed) noexcept
{
    return qHashMulti(seed, place.pane, place.query);
}
