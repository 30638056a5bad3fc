/*
 * Keeps a sidebar section as three pieces of state: the folders, one flat order over all keys, and
 * a child-to-folder map. Reading goes from ranked(), which sorts the caller's keys and the
 * folders, through children(), which splits them by home(), to rows(), which flattens the tree for
 * drawing. Edits run the other way: move() translates a drop position into a call of put(), which
 * rewrites order and parent. Stale or looping entries are resolved while reading, in home() and
 * ranked(), so the other methods should ask home() rather than trust the parent map. encoded() and
 * decode() carry the three pieces as JSON.
 */
#include "SideLayout.h"

#include "NameOrder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <numeric>

namespace {

const QString folderPrefix = QStringLiteral("folder:");

} // namespace

bool SideLayout::isFolder(const QString &key)
{
    return key.startsWith(folderPrefix);
}

// The pointer leads into the folders list and must not be kept across a change to that list. When
// two folders share a key, the first one counts.
const SideLayout::Folder *SideLayout::findFolder(const QString &key) const
{
    for (const Folder &candidate : folders) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

SideLayout::Folder *SideLayout::findFolder(const QString &key)
{
    // Walked without const so that the list detaches: a copy of a layout changes alone.
    for (Folder &candidate : folders) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

std::optional<SideLayout::Folder> SideLayout::folder(const QString &key) const
{
    if (const Folder *found = findFolder(key))
        return *found;
    return std::nullopt;
}

std::optional<QString> SideLayout::home(const QString &key) const
{
    const auto entry = parent.constFind(key);
    if (entry == parent.constEnd())
        return std::nullopt;
    const QString holder = *entry;
    // An entry that names the key itself or a folder that no longer exists counts as no entry.
    if (holder == key || !findFolder(holder))
        return std::nullopt;
    // A chain of parents that comes back on itself puts the key at the top level.
    QSet<QString> visited{key, holder};
    QString current = holder;
    for (;;) {
        const auto up = parent.constFind(current);
        // The chain ends here without a loop, so the direct holder stands. If A lies in B and B
        // names a removed folder, A is still in B while B itself is at the top.
        if (up == parent.constEnd() || !findFolder(*up))
            return holder;
        if (visited.contains(*up))
            return std::nullopt;
        visited.insert(*up);
        current = *up;
    }
}

bool SideLayout::isInside(const QString &key, const QString &container) const
{
    QSet<QString> visited;
    QString current = key;
    for (;;) {
        // Tested before the first step up, so a key is inside itself; put() and destinations()
        // rely on this to keep a folder out of itself.
        if (current == container)
            return true;
        if (visited.contains(current))
            return false;
        visited.insert(current);
        const auto up = home(current);
        if (!up)
            return false;
        current = *up;
    }
}

QStringList SideLayout::ranked(const QStringList &all) const
{
    QStringList keys;
    QSet<QString> seen;
    const auto add = [&](const QString &key) {
        if (!seen.contains(key)) {
            seen.insert(key);
            keys.append(key);
        }
    };
    for (const QString &key : all)
        add(key);
    // Folders come after the caller's keys, so a folder missing from the order lands behind them.
    for (const Folder &entry : folders)
        add(entry.key);

    QHash<QString, qsizetype> firstInOrder;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // For a key listed twice in the order, the earlier position counts.
        if (!firstInOrder.contains(order[i]))
            firstInOrder.insert(order[i], i);
    }

    QList<qsizetype> rank(keys.size());
    // Keys found in the order rank below order.size(), all others above it in their natural
    // sequence. With keys a, b, c and the order holding only c, the ranks are 1, 2 and 0, which
    // gives c, a, b.
    for (qsizetype i = 0; i < keys.size(); ++i)
        rank[i] = firstInOrder.value(keys[i], order.size() + i);
    QList<qsizetype> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) { return rank[a] < rank[b]; });
    QStringList result;
    result.reserve(keys.size());
    for (qsizetype position : positions)
        result.append(keys[position]);
    return result;
}

SideLayout::Children SideLayout::children(const QStringList &all) const
{
    Children map;
    // Walking in ranked order leaves every child list in display order. Since home() breaks loops,
    // following the lists downwards always ends, which the recursion in rows() needs.
    for (const QString &key : ranked(all)) {
        if (const auto up = home(key))
            map.inside[*up].append(key);
        else
            map.top.append(key);
    }
    return map;
}

QList<SideLayout::Row> SideLayout::rows(const QStringList &all, const QSet<QString> &visible) const
{
    const Children map = children(all);

    // Per folder: whether any plain key lies beneath it, and whether any of those is visible.
    struct Contents {
        bool holdsKeys = false;
        bool showsKeys = false;
    };
    QHash<QString, Contents> contents;
    std::function<Contents(const QString &)> contentsOf = [&](const QString &folderKey) {
        // Results are remembered, so a nested folder asked about by its parent and again by the
        // walk is counted once.
        if (const auto known = contents.constFind(folderKey); known != contents.constEnd())
            return *known;
        Contents result;
        for (const QString &child : map.inside.value(folderKey)) {
            if (findFolder(child)) {
                const Contents inner = contentsOf(child);
                result.holdsKeys = result.holdsKeys || inner.holdsKeys;
                result.showsKeys = result.showsKeys || inner.showsKeys;
            } else {
                result.holdsKeys = true;
                result.showsKeys = result.showsKeys || visible.contains(child);
            }
        }
        contents.insert(folderKey, result);
        return result;
    };

    QList<Row> listed;
    std::function<void(const QStringList &, int)> walk = [&](const QStringList &keys, int depth) {
        for (const QString &key : keys) {
            const Folder *entry = findFolder(key);
            if (!entry) {
                if (visible.contains(key))
                    listed.append(Row{key, depth});
                continue;
            }
            const Contents inner = contentsOf(key);
            // A folder whose keys are all filtered out disappears, while one with no keys at all
            // stays, so that a new folder can be seen and filled. Holding x and y, it is hidden
            // when neither is visible and shown when y is.
            if (inner.holdsKeys && !inner.showsKeys)
                continue;
            listed.append(Row{key, depth});
            // A closed folder gives only its own row, though its contents still decided above
            // whether it is listed.
            if (entry->open)
                walk(map.inside.value(key), depth + 1);
        }
    };
    walk(map.top, 0);
    return listed;
}

bool SideLayout::put(const QString &key, const std::optional<QString> &in, const std::optional<QString> &before,
                     const QStringList &all)
{
    // A folder cannot go into itself or into a folder inside it.
    if (in && (!findFolder(*in) || isInside(*in, key)))
        return false;
    // Taken before any edit, because the comparison at the end judges the arrangement and not the
    // raw order, which ranked() may rewrite without visible effect.
    const Children earlier = children(all);
    const QStringList earlierOrder = order;
    const QHash<QString, QString> earlierParent = parent;

    QStringList next = ranked(all);
    next.removeAll(key);
    // An unknown `before`, or the key itself, gives -1 and sends the key to the end of the order,
    // which makes it the last child of its container. Putting c before a in a, b, c gives c, a, b.
    const qsizetype at = before && *before != key ? next.indexOf(*before) : -1;
    if (at >= 0)
        next.insert(at, key);
    else
        next.append(key);
    order = next;
    if (in)
        parent.insert(key, *in);
    else
        parent.remove(key);

    // Restoring both members also brings back the stale entries that the rewritten order had
    // dropped.
    if (children(all) == earlier) {
        order = earlierOrder;
        parent = earlierParent;
        return false;
    }
    return true;
}

bool SideLayout::move(const QString &key, qsizetype to, const QList<Row> &drawn, const QStringList &all)
{
    QList<Row> remaining;
    qsizetype takenAbove = 0;
    bool found = false;
    for (qsizetype i = 0; i < drawn.size();) {
        if (drawn[i].key != key) {
            remaining.append(drawn[i]);
            ++i;
            continue;
        }
        // The dragged row takes its visible contents (the deeper rows after it) along.
        found = true;
        const int depth = drawn[i].depth;
        qsizetype j = i;
        do {
            // Only taken rows above the drop position shift it. In a, F, x, b with x inside F,
            // dragging F to 4 takes two rows from above, so the position becomes 2, the end of the
            // remaining a, b.
            if (j < to)
                ++takenAbove;
            ++j;
        } while (j < drawn.size() && drawn[j].depth > depth);
        i = j;
    }
    if (!found)
        return false;
    // Clamped because `to` comes from the caller and may lie outside the rows.
    const qsizetype at = std::clamp<qsizetype>(to - takenAbove, 0, remaining.size());
    const Row *above = at > 0 ? &remaining[at - 1] : nullptr;
    const Row *below = at < remaining.size() ? &remaining[at] : nullptr;

    if (above) {
        const Folder *entry = findFolder(above->key);
        // A drop right under an open folder goes into it: before its first child row, or to its
        // end when no child row is left.
        if (entry && entry->open) {
            const bool firstChild = below && below->depth > above->depth;
            return put(key, above->key, firstChild ? std::optional<QString>(below->key) : std::nullopt, all);
        }
    }
    // The row below decides the container. Dropped between the last child of a folder and a
    // top-level row, the key therefore lands at the top level, not in the folder.
    if (below)
        return put(key, home(below->key), below->key, all);
    return put(key, std::nullopt, std::nullopt, all);
}

QString SideLayout::addFolder(const QString &name, const std::optional<QString> &in, const QStringList &all)
{
    const QString key = folderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Ranked before the folder joins the list; afterwards ranked() would already contain the new
    // key and the append below would add it twice.
    QStringList next = ranked(all);
    // An `in` that names no existing folder puts the new one at the top level.
    const bool nested = in && findFolder(*in);
    folders.append(Folder{key, name, true});
    if (nested)
        parent.insert(key, *in);
    next.append(key);
    order = next;
    return key;
}

void SideLayout::removeFolder(const QString &key, const QStringList &all)
{
    if (!findFolder(key))
        return;
    // Must be read while the folder and its parent entry still exist.
    const std::optional<QString> up = home(key);
    QStringList list = ranked(all);
    QStringList direct;
    for (const QString &candidate : list) {
        if (home(candidate) == key)
            direct.append(candidate);
    }
    for (const QString &child : direct)
        list.removeAll(child);
    const qsizetype at = list.indexOf(key);
    // With F holding x and y, the order a, F, x, b, y becomes a, F, b, then a, x, y, F, b, and
    // finally a, x, y, b. The children keep their relative order where the folder stood.
    for (qsizetype i = 0; i < direct.size(); ++i)
        list.insert(at + i, direct[i]);
    list.removeAll(key);

    // Only the direct children change container; deeper keys move up with their folders.
    for (const QString &child : direct) {
        if (up)
            parent.insert(child, *up);
        else
            parent.remove(child);
    }
    folders.removeIf([&](const Folder &entry) { return entry.key == key; });
    parent.remove(key);
    order = list;
}

void SideLayout::rename(const QString &key, const QString &name)
{
    const QString trimmed = name.trimmed();
    // A blank name leaves the old one in place.
    if (trimmed.isEmpty())
        return;
    if (Folder *entry = findFolder(key))
        entry->name = trimmed;
}

void SideLayout::setOpen(const QString &key, bool open)
{
    if (Folder *entry = findFolder(key))
        entry->open = open;
}

QList<SideLayout::Destination> SideLayout::destinations(const QString &key, const QStringList &all) const
{
    QList<Destination> targets;
    for (const QString &candidate : ranked(all)) {
        // Leaves out the key itself and the folders beneath it, which put() would refuse. The
        // folder that holds the key now stays in the list.
        if (findFolder(candidate) && !isInside(candidate, key))
            targets.append(Destination{candidate, path(candidate)});
    }
    const QCollator collator = NameOrder::collator();
    // Stable, so folders whose paths compare equal keep their display order.
    std::stable_sort(targets.begin(), targets.end(),
                     [&](const Destination &a, const Destination &b) { return collator.compare(a.path, b.path) < 0; });
    return targets;
}

QString SideLayout::path(const QString &key) const
{
    QStringList names;
    QSet<QString> visited;
    QString current = key;
    for (;;) {
        const Folder *entry = findFolder(current);
        // A key that is no folder gives an empty path.
        if (!entry || visited.contains(current))
            break;
        visited.insert(current);
        names.prepend(entry->name);
        const auto up = home(current);
        if (!up)
            break;
        current = *up;
    }
    return names.join(QStringLiteral(" › "));
}

void SideLayout::prune(const QStringList &keys)
{
    QSet<QString> known(keys.begin(), keys.end());
    for (const Folder &entry : folders)
        known.insert(entry.key);
    order.removeIf([&](const QString &key) { return !known.contains(key); });
    // Only the child is checked. A known child whose folder is gone keeps its entry, which home()
    // reads as the top level.
    parent.removeIf([&](const QHash<QString, QString>::iterator it) { return !known.contains(it.key()); });
}

QString SideLayout::encoded() const
{
    QJsonArray folderList;
    for (const Folder &entry : folders)
        folderList.append(QJsonObject{{QStringLiteral("key"), entry.key},
                                      {QStringLiteral("name"), entry.name},
                                      {QStringLiteral("open"), entry.open}});
    QJsonObject parents;
    // QJsonObject keeps its keys sorted, so the hash's changing iteration order does not reach the
    // text.
    for (auto it = parent.constBegin(); it != parent.constEnd(); ++it)
        parents.insert(it.key(), it.value());
    const QJsonObject root{{QStringLiteral("folders"), folderList},
                           {QStringLiteral("order"), QJsonArray::fromStringList(order)},
                           {QStringLiteral("parent"), parents}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

SideLayout SideLayout::decode(const std::optional<QString> &text)
{
    if (!text)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject root = document.object();
    const QJsonValue folderList = root.value(QStringLiteral("folders"));
    const QJsonValue orderList = root.value(QStringLiteral("order"));
    const QJsonValue parents = root.value(QStringLiteral("parent"));
    if (!folderList.isArray() || !orderList.isArray() || !parents.isObject())
        return {};

    SideLayout layout;
    for (const QJsonValue &item : folderList.toArray()) {
        const QJsonObject object = item.toObject();
        const QJsonValue key = object.value(QStringLiteral("key"));
        const QJsonValue name = object.value(QStringLiteral("name"));
        const QJsonValue open = object.value(QStringLiteral("open"));
        // One malformed entry rejects the whole text, so a partly read layout never gets out. Keys
        // are not checked against each other here; home() copes with parents that name no folder.
        if (!item.isObject() || !key.isString() || !name.isString() || !open.isBool())
            return {};
        layout.folders.append(Folder{key.toString(), name.toString(), open.toBool()});
    }
    for (const QJsonValue &item : orderList.toArray()) {
        if (!item.isString())
            return {};
        layout.order.append(item.toString());
    }
    const QJsonObject parentObject = parents.toObject();
    for (auto it = parentObject.constBegin(); it != parentObject.constEnd(); ++it) {
        if (!it.value().isString())
            return {};
        layout.parent.insert(it.key(), it.value().toString());
    }
    return layout;
}
