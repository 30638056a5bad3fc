/*
 * Lists the boards in Freeform's store as items, with titles taken from the remembered names.
 * fetch moves the blocking read to the background, and read joins store and names by board
 * identifier. Whether the helper is installed decides both what access answers and whether read
 * goes on to the store.
 */
#include "FreeformConnector.h"

#include "Background.h"
#include "FreeformBoards.h"
#include "FreeformPack.h"
#include "FreeformStore.h"
#include "ReadError.h"

const QString FreeformConnector::noDiskAccess = QStringLiteral("Quillory can't see Freeform's boards without Full Disk Access.");
const QString FreeformConnector::untitled = QStringLiteral("Freeform board");

Access FreeformConnector::access() const
{
    return FreeformPack::installed() ? Access::granted : Access::notAsked;
}

QCoro::Task<bool> FreeformConnector::requestAccess() const
{
    try {
        auto offering = FreeformPack::offer();
        co_await offering;
    } catch (...) {
        // The caller looks at access() again later; a failed offer simply leaves it notAsked.
    }
    co_return false;
}

QCoro::Task<QList<Item>> FreeformConnector::fetch() const
{
    auto reading = Background::run([] { return read(); });
    QList<Item> items = co_await reading;
    co_return items;
}

QList<Item> FreeformConnector::read()
{
    // Checked before the store, so a user without the helper gets the missing access and not the
    // message about Full Disk Access.
    if (!FreeformPack::installed())
        throw ReadError::noAccess();
    const std::optional<QHash<QString, FreeformPack::Info>> boards = FreeformPack::boards();
    if (!boards)
        throw ReadError::failed(noDiskAccess);
    const QHash<QString, QString> titles = FreeformPack::names();

    // Sorted by identifier first, so boards of the same time come in the same order every read.
    QStringList ids = boards->keys();
    ids.sort();
    // A board without a date counts as infinitely old and so comes last. With A and B at time 10
    // and C undated, the order is A, B, C.
    std::stable_sort(ids.begin(), ids.end(), [&](const QString &a, const QString &b) {
        return boards->value(a).modified.value_or(Date{-std::numeric_limits<double>::infinity()}) >
               boards->value(b).modified.value_or(Date{-std::numeric_limits<double>::infinity()});
    });

    QList<Item> items;
    items.reserve(ids.size());
    for (const QString &id : ids) {
        const FreeformPack::Info info = boards->value(id);
        Item item;
        item.id = QStringLiteral("freeform:") + id;
        item.source = Source::freeform;
        // Boards not made through create have no remembered title and show the general one.
        item.title = titles.value(id, untitled);
        item.snippet = info.favorite ? QStringLiteral("Favorite") : QStringLiteral("Board");
        item.container = QStringLiteral("Freeform");
        item.url = FreeformPack::link(id);
        item.modified = info.modified;
        item.kind = QStringLiteral("board");
        items.append(item);
    }
    return items;
}
