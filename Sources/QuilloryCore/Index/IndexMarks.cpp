// Private marks, the handles kept for private people, and dismissed alerts.

#include "Index/Index.h"

#include "Model/Handles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The value is one JSON object from card id to handles, such as {"contacts:1":["h1","h2"]}.
const QString handlesPref = QStringLiteral("private.handles");

// The private table can hold other ids too: deleteProject clears a project's row from it.
bool isCard(const QString &id)
{
    return id.startsWith(QStringLiteral("contacts:"));
}

// One member that is not a list of strings discards the whole map, so callers get a complete map
// or an empty one, not a part.
QHash<QString, QStringList> decodeHandles(const std::optional<QString> &text)
{
    QHash<QString, QStringList> map;
    if (!text)
        return map;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        return map;
    const QJsonObject object = document.object();
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (!member.value().isArray())
            return {};
        QStringList handles;
        for (const QJsonValue &handle : member.value().toArray()) {
            if (!handle.isString())
                return {};
            handles.append(handle.toString());
        }
        map.insert(member.key(), handles);
    }
    return map;
}

QString encodeHandles(const QHash<QString, QStringList> &map)
{
    QJsonObject object;
    for (auto member = map.begin(); member != map.end(); ++member)
        object.insert(member.key(), QJsonArray::fromStringList(member.value()));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QStringList idsOf(const QList<Item> &items)
{
    QStringList ids;
    for (const Item &item : items)
        ids.append(item.id);
    return ids;
}

} // namespace

// Nothing is caught here, so an IndexError reaches the caller and a failed read is not taken for
// an empty table; unmark relies on that to keep a mark.
QStringList Index::strictTexts(const QString &sql, const Values &values) const
{
    QStringList rows;
    locked([&] {
        const Statement statement = prepare(sql);
        bind(statement, values);
        while (step(statement))
            rows.append(Row(statement.get()).text(0));
    });
    return rows;
}

QSet<QString> Index::privateIDs() const
{
    const QStringList ids = strictTexts(QStringLiteral("SELECT id FROM private"), {});
    return QSet<QString>(ids.cbegin(), ids.cend());
}

void Index::setPrivate(const QString &id, bool on)
{
    try {
        if (on)
            write(QStringLiteral("INSERT OR REPLACE INTO private(id,at) VALUES(?,?)"), {id, Date::now().since1970()});
        else
            write(QStringLiteral("DELETE FROM private WHERE id=?"), {id});
    } catch (const IndexError &) {
        // Callers read privateIDs again to learn what holds.
    }
}

// kept is what should be stored now, stored is what the preference holds. Say contacts:1 and
// contacts:2 are marked, the index has only contacts:1 with h1, and the preference holds
// contacts:2 with h2 and contacts:3 with h3. Then kept is contacts:1 with h1 and contacts:2 with
// h2; contacts:3 falls out because it is not marked. A marked card found in neither place gets no
// entry.
Index::KeptHandles Index::keptPrivateHandles() const
{
    const QSet<QString> marked = privateIDs();
    const QStringList stored = strictTexts(QStringLiteral("SELECT value FROM prefs WHERE key=?"), {handlesPref});
    KeptHandles handles;
    handles.stored = decodeHandles(stored.isEmpty() ? std::nullopt : std::optional(stored.first()));
    for (const QString &id : marked) {
        if (!isCard(id))
            continue;
        // A card gone from the index keeps what it held when last seen.
        if (const std::optional<Item> card = item(id))
            handles.kept.insert(id, card->handles);
        else if (handles.stored.contains(id))
            handles.kept.insert(id, handles.stored.value(id));
    }
    return handles;
}

QSet<QString> Index::privateHandles()
{
    const KeptHandles handles = keptPrivateHandles();
    // Saved only on a difference, so a repeated call with nothing changed writes nothing. setPref
    // hides a failed write; the set returned is built from kept and does not depend on it.
    if (handles.kept != handles.stored)
        setPref(handlesPref, encodeHandles(handles.kept));
    QSet<QString> all;
    for (const QStringList &list : handles.kept)
        for (const QString &handle : list)
            all.insert(handle);
    return all;
}

QHash<QString, QStringList> Index::privatePeople() const
{
    QHash<QString, QStringList> people = keptPrivateHandles().kept;
    // A marked card with no known handles still appears, with an empty list.
    for (const QString &id : privateIDs())
        if (isCard(id) && !people.contains(id))
            people.insert(id, {});
    return people;
}

// Applies only to a card that has left the index, through the handles kept for it. A taker must
// hold every key of the old card: if that had h1 and h2, a card with h1, h2 and h3 qualifies,
// while one with h1 alone shows up in cardsSharing instead.
QList<Item> Index::cardsTakingOver(const QString &id) const
{
    if (!isCard(id) || item(id))
        return {};
    const QStringList handles = keptPrivateHandles().kept.value(id);
    if (handles.isEmpty())
        return {};
    const QSet<QString> marked = privateIDs();
    const QSet<QString> keys = Handles::keys(handles);
    QList<Item> takers;
    for (const Item &card : itemsSharing(handles, Source::contacts)) {
        if (marked.contains(card.id))
            continue;
        if (Handles::keys(card.handles).contains(keys))
            takers.append(card);
    }
    return takers;
}

QList<Item> Index::cardsSharing(const QString &id) const
{
    if (!isCard(id))
        return {};
    const QStringList handles = keptPrivateHandles().kept.value(id);
    if (handles.isEmpty())
        return {};
    const QSet<QString> marked = privateIDs();
    const QStringList taking = idsOf(cardsTakingOver(id));
    QList<Item> sharing = itemsSharing(handles, Source::contacts);
    // For a card still in the index there are no takers and the search can return the card itself,
    // hence the first test.
    sharing.removeIf([&](const Item &card) {
        return card.id == id || marked.contains(card.id) || taking.contains(card.id);
    });
    return sharing;
}

bool Index::unmark(const QString &id, const std::optional<QSet<QString>> &expecting)
{
    try {
        const QStringList takers = idsOf(cardsTakingOver(id));
        if (expecting && *expecting != QSet<QString>(takers.cbegin(), takers.cend()))
            return false;
        for (const QString &taker : takers)
            setPrivate(taker, true);
        // setPrivate swallows its errors, so the marks are read back. The old mark goes last, once
        // each taker is known to be marked; otherwise the person could be left without a mark.
        const QSet<QString> marked = privateIDs();
        for (const QString &taker : takers)
            if (!marked.contains(taker))
                return false;
        // Written directly, as setPrivate would hide a failure and true would be returned with the
        // mark still in place.
        write(QStringLiteral("DELETE FROM private WHERE id=?"), {id});
        return true;
    } catch (const IndexError &) {
        // What the user was shown cannot be confirmed: the mark stays.
        return false;
    }
}

void Index::dismiss(const QStringList &ids)
{
    try {
        locked([&] {
            for (const QString &id : ids)
                writeUnlocked(QStringLiteral("INSERT OR REPLACE INTO dismissed(id,at) VALUES(?,?)"),
                              {id, Date::now().since1970()});
        });
    } catch (const IndexError &) {
        // The first failure ends the loop; earlier rows stay.
    }
}

QSet<QString> Index::dismissed() const
{
    const QList<QString> ids =
        query<QString>(QStringLiteral("SELECT id FROM dismissed"), {}, [](const Row &row) { return row.text(0); });
    return QSet<QString>(ids.cbegin(), ids.cend());
}
