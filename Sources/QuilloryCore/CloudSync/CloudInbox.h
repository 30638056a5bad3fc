#pragma once

#include "Date.h"
#include "Model/Source.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

class Index;

// The index work of the receiving side: one batch of received records into the copy, or the
// whole copy out.
namespace CloudInbox {

// Writes the records that decode to items of travelling sources under their own record name,
// and removes the items of the deleted names it knows; answers the sources whose rows changed.
// `names` (record name to item id) follows. Throws the index's error.
QSet<Source> apply(const QList<std::pair<QString, QByteArray>> &saved, const QStringList &deleted, Index &into,
                   QHash<QString, QString> &names, Date now);

// Removes every travelling source's items and empties `names`.
void clear(Index &index, QHash<QString, QString> &names);

} // namespace CloudInbox
