/*
 * Applies one batch of received records to the index, or empties it of every travelling source. A
 * batch is sorted into upserts, removals and touched sources first and merged in one call; the
 * name map follows along, since a deletion brings only a record name.
 */
#include "CloudSync/CloudInbox.h"

#include "CloudSync/Cloud.h"
#include "CloudSync/WireItem.h"
#include "Index/Index.h"

QSet<Source> CloudInbox::apply(const QList<std::pair<QString, QByteArray>> &saved, const QStringList &deleted, Index &into,
                               QHash<QString, QString> &names, Date now)
{
    QList<Item> upserts;
    QStringList removals;
    QSet<Source> touched;
    for (const auto &[name, bytes] : saved) {
        const std::optional<Item> item = WireItem::decode(bytes);
        // A record must carry the name derived from its own decoded id, so one filed under another
        // name is skipped.
        if (!item || !Cloud::travels(item->source) || name != Cloud::recordName(item->id))
            continue;
        upserts.append(*item);
        names.insert(name, item->id);
        touched.insert(item->source);
    }
    for (const QString &name : deleted) {
        const auto found = names.constFind(name);
        if (found == names.cend())
            continue;
        // The id is copied out before the erase ends the iterator. A name listed twice in the
        // batch then finds nothing the second time.
        const QString id = *found;
        names.erase(found);
        removals.append(id);
        const QStringList pieces = id.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            if (const std::optional<Source> source = SourceInfo::fromRaw(pieces.first()))
                touched.insert(*source);
    }
    if (upserts.isEmpty() && removals.isEmpty())
        return {};
    into.merge(upserts, removals, touched, now);
    return touched;
}

void CloudInbox::clear(Index &index, QHash<QString, QString> &names)
{
    for (Source source : Cloud::travelling()) {
        try {
            index.disconnect(source);
        } catch (const std::exception &) {
            // The next source follows; what stays is cleared at the next start-over.
        }
    }
    names.clear();
}
