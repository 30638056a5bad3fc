#pragma once

#include <QtGlobal>

// How many item rows the indexes of this process have read whole: what tells a page that reads
// the rows it shows from one that reads every row it could show.
namespace ItemReads {

qint64 count();

}
