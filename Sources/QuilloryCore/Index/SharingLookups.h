#pragma once

#include <QtGlobal>

// How many people's lookups (Index::itemsSharingEach, and so itemsSharing) the indexes of this
// process have answered: what tells a list that asks once for all its rows from one that asks
// row by row.
namespace SharingLookups {

qint64 count();

}
