#include "Index/Index.h"
#include "Index/HandleMatch.h"
#include "Index/SharingLookups.h"
#include "Model/Handles.h"
#include "Text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <string_view>
#include <vector>

namespace {

qint64 firstCount(const QList<qint64> &counts)
{
    return counts.isEmpty() ? 0 : counts.first();
}

// "?,?,?" for n values.
QString marks(qsizetype n)
{
    QString text;
    for (qsizetype i = 0; i < n; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return text;
}

// The full-text query for outside text: every run of letters and digits becomes one quoted
// prefix term, so nothing in the text can act as full-text syntax. Empty when there is no word.
// A word given again (in any case) is asked for once: the match is the same, and ranking pairs
// every term with every place it matches, so a pasted text repeating a word thousands of times
// would rank millions of pairs.
QString matchText(const QString &text)
{
    QStringList terms;
    QSet<QString> seen;
    QString word;
    auto finish = [&] {
        if (!word.isEmpty() && !seen.contains(word.toCaseFolded())) {
            seen.insert(word.toCaseFolded());
            terms.append(QLatin1Char('"') + word + QStringLiteral("\"*"));
        }
        word.clear();
    };
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            word += QString::fromUcs4(&c, 1);
        else
            finish();
    }
    finish();
    return terms.join(QLatin1Char(' '));
}

// The item a read found, whole or as a match.
const Item &itemOf(const Item &item)
{
    return item;
}

const Item &itemOf(const SearchMatch &match)
{
    return match.item;
}

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 127; });
}

} // namespace

QList<Item> Index::events(Date from, Date to) const
{
    return items("source='calendar' AND start_at < ? AND COALESCE(end_at,start_at) > ? "
                 "ORDER BY all_day DESC, start_at, title",
                 {to.since1970(), from.since1970()});
}

QList<Item> Index::openReminders(Date dueBefore) const
{
    // Named, as without statistics the planner prefers the source index and reads every reminder.
    return items("rowid IN (SELECT rowid FROM items INDEXED BY items_open_due WHERE source='reminders' AND done=0 AND "
                 "due_at IS NOT NULL AND due_at < ?) ORDER BY due_at, title",
                 {dueBefore.since1970()});
}

int Index::openRemindersWithoutDate() const
{
    return int(firstCount(
        query<qint64>(QStringLiteral("SELECT COUNT(*) FROM items INDEXED BY items_open_due WHERE source='reminders' AND done=0 AND due_at IS NULL"),
                      {}, [](const Row &row) { return row.integer(0); })));
}

QList<Item> Index::items(Source source, const QString &kind) const
{
    return listed(Listing{.source = source, .kind = kind, .order = Listing::Order::newest});
}

QString Index::listingRows(const Listing &listing, const Hidden &hidden, Values &values)
{
    QString rows = QStringLiteral("source=?");
    values.append(rawValue(listing.source));
    if (listing.kind) {
        rows += QStringLiteral(" AND kind=?");
        values.append(*listing.kind);
    }
    if (listing.done) {
        rows += QStringLiteral(" AND done=?");
        values.append(qint64(*listing.done));
    }
    return rows + hiddenRows(hidden, values);
}

QString Index::jsonArray(const QJsonArray &values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

QString Index::hiddenRows(const Hidden &hidden, Values &values)
{
    // The hidden ones are left out before a stretch is cut, so a stretch is one of the list the
    // page shows.
    QString rows;
    if (!hidden.ids.isEmpty()) {
        rows += QStringLiteral(" AND id NOT IN (SELECT value FROM json_each(?))");
        values.append(jsonArray(QJsonArray::fromStringList(QStringList(hidden.ids.cbegin(), hidden.ids.cend()))));
    }
    if (!hidden.keys.isEmpty()) {
        rows += QStringLiteral(" AND NOT shares_handle(handles, ?)");
        values.append(HandleMatch::encoded(hidden.keys));
    }
    return rows;
}

QList<qint64> Index::listingOrder(const Listing &listing, const Hidden &hidden) const
{
    Values values;
    QString sql = QStringLiteral("SELECT rowid FROM items WHERE ") + listingRows(listing, hidden, values);
    switch (listing.order) {
    case Listing::Order::title:
        sql += QStringLiteral(" ORDER BY title");
        break;
    case Listing::Order::newest:
        sql += QStringLiteral(" ORDER BY COALESCE(modified_at, start_at) DESC, title");
        break;
    case Listing::Order::unreadFirst:
        sql += QStringLiteral(" ORDER BY unread DESC, COALESCE(modified_at, start_at) DESC, title");
        break;
    case Listing::Order::changed:
        sql += QStringLiteral(" ORDER BY modified_at IS NULL, modified_at DESC, COALESCE(modified_at, start_at) DESC, title");
        break;
    }
    return query<qint64>(sql, values, [](const Row &row) { return row.integer(0); });
}

QList<Item> Index::itemsAt(const QList<qint64> &rows) const
{
    if (rows.isEmpty())
        return {};
    // A row given more than once (an event on each of its days) is read once, into the first
    // place it is given.
    QJsonArray asked;
    QHash<qint64, qsizetype> place;
    for (qsizetype at = 0; at < rows.size(); ++at) {
        if (!place.contains(rows.at(at))) {
            place.insert(rows.at(at), at);
            asked.append(rows.at(at));
        }
    }
    QList<std::optional<Item>> found(rows.size());
    locked([&] {
        queryUnlocked(QStringLiteral("SELECT ") + itemColumns() + QStringLiteral(", rowid FROM items WHERE rowid IN (SELECT value FROM json_each(?))"),
                      {jsonArray(asked)},
                      [&](const Row &row) { found[place.value(row.integer(19))] = readItem(row); });
    });
    QList<Item> items;
    items.reserve(place.size());
    for (qsizetype at = 0; at < rows.size(); ++at) {
        if (const std::optional<Item> &item = found.at(place.value(rows.at(at))))
            items.append(*item);
    }
    return items;
}

QHash<qint64, QString> Index::titlesAt(const QList<qint64> &rows) const
{
    QHash<qint64, QString> titles;
    if (rows.isEmpty())
        return titles;
    QJsonArray asked;
    for (const qint64 row : rows)
        asked.append(row);
    titles.reserve(rows.size());
    locked([&] {
        queryUnlocked(QStringLiteral("SELECT rowid, title FROM items WHERE rowid IN (SELECT value FROM json_each(?))"),
                      {jsonArray(asked)},
                      [&](const Row &row) { titles.insert(row.integer(0), row.text(1)); });
    });
    return titles;
}

QStringList Index::titles(Source source, const QString &leftOut, const Hidden &hidden) const
{
    Values values{rawValue(source), leftOut};
    const QString sql = QStringLiteral("SELECT title FROM items WHERE source=? AND kind IS NOT ?") + hiddenRows(hidden, values);
    return query<QString>(sql, values, [](const Row &row) { return row.text(0); });
}

QList<SearchMatch> Index::eventMatches(Date from, Date to, const Hidden &hidden) const
{
    Values values{to.since1970(), from.since1970()};
    const QString tail = QStringLiteral("source='calendar' AND start_at < ? AND COALESCE(end_at,start_at) > ?") + hiddenRows(hidden, values) +
                         QStringLiteral(" ORDER BY all_day DESC, start_at, title");
    return selectMatches(tail, values);
}

QList<SearchMatch> Index::selectMatches(const QString &tail, const Values &values) const
{
    return query<SearchMatch>(QStringLiteral("SELECT ") + columnsOf(static_cast<const SearchMatch *>(nullptr)) + QStringLiteral(" FROM items WHERE ") + tail,
                              values, [](const Row &row) {
                                  SearchMatch match;
                                  readInto(row, match);
                                  return match;
                              });
}

QList<GroupedRow> Index::openReminderRows(const Hidden &hidden) const
{
    // The open ones are those items_open_due holds; equal dates by title, as code points.
    Values values;
    const QString sql = QStringLiteral("SELECT rowid, container FROM items INDEXED BY items_open_due WHERE source='reminders' AND done=0") +
                        hiddenRows(hidden, values) + QStringLiteral(" ORDER BY due_at IS NULL, due_at, title, rowid");
    return query<GroupedRow>(sql, values, [](const Row &row) { return GroupedRow{row.integer(0), row.text(1)}; });
}

QList<ReminderList> Index::openReminderLists(const Hidden &hidden) const
{
    // The colour comes from the row whose title is the least: SQLite takes a bare column of an
    // aggregate with min() from the row that min() chose.
    Values values;
    const QString sql = QStringLiteral("SELECT container, color, min(title) FROM items INDEXED BY items_open_due WHERE source='reminders' AND done=0") +
                        hiddenRows(hidden, values) + QStringLiteral(" GROUP BY container ORDER BY 3, 1");
    return query<ReminderList>(sql, values, [](const Row &row) { return ReminderList{row.text(0), row.optionalText(1)}; });
}

QList<GroupedRow> Index::recentRows(Source source, int limit, const Hidden &hidden) const
{
    // The rows recent() reads, picked the same way and in its order, before the hidden ones go.
    Values values;
    QString sql = QStringLiteral("SELECT rowid, container FROM items WHERE ") + newestRows({source}, std::nullopt, limit, values);
    sql += hiddenRows(hidden, values) + QStringLiteral(" ORDER BY COALESCE(modified_at, start_at, due_at) DESC");
    return query<GroupedRow>(sql, values, [](const Row &row) { return GroupedRow{row.integer(0), row.text(1)}; });
}

QList<SearchMatch> Index::recentMatches(const QList<Source> &sources, int limit, const Hidden &hidden) const
{
    if (sources.isEmpty())
        return {};
    // The rows recent() reads, picked the same way and in its order, before the hidden ones go.
    Values values;
    QString tail = newestRows(sources, std::nullopt, limit, values);
    tail += hiddenRows(hidden, values) + QStringLiteral(" ORDER BY COALESCE(modified_at, start_at, due_at) DESC");
    return selectMatches(tail, values);
}

QList<EventSpan> Index::eventSpans(Date from, Date to, const Hidden &hidden) const
{
    Values values{to.since1970(), from.since1970()};
    const QString sql = QStringLiteral("SELECT rowid, all_day, start_at, COALESCE(end_at, start_at) FROM items "
                                       "WHERE source='calendar' AND start_at < ? AND COALESCE(end_at,start_at) > ?") +
                        hiddenRows(hidden, values) + QStringLiteral(" ORDER BY all_day DESC, start_at, title");
    return query<EventSpan>(sql, values, [](const Row &row) {
        return EventSpan{row.integer(0), row.integer(1) != 0, Date::fromSince1970(row.real(2)), Date::fromSince1970(row.real(3))};
    });
}

QList<DueRow> Index::dueRows(Date from, Date to, const Hidden &hidden) const
{
    Values values{from.since1970(), to.since1970()};
    const QString sql = QStringLiteral("SELECT rowid, due_at, due_date_only FROM items INDEXED BY items_open_due "
                                       "WHERE source='reminders' AND done=0 AND due_at >= ? AND due_at < ?") +
                        hiddenRows(hidden, values) + QStringLiteral(" ORDER BY due_at, title");
    return query<DueRow>(sql, values, [](const Row &row) { return DueRow{row.integer(0), Date::fromSince1970(row.real(1)), row.integer(2) != 0}; });
}

QList<Item> Index::listed(const Listing &listing, const Hidden &hidden) const
{
    return itemsAt(listingOrder(listing, hidden));
}

int Index::unread(Source source) const
{
    return int(firstCount(query<qint64>(QStringLiteral("SELECT COUNT(*) FROM items WHERE source=? AND unread=1"),
                                        {rawValue(source)}, [](const Row &row) { return row.integer(0); })));
}

std::optional<Item> Index::item(const QString &id) const
{
    const QList<Item> found = items("id=?", {id});
    return found.isEmpty() ? std::nullopt : std::optional<Item>(found.first());
}

QString Index::newestPick(const QList<Source> &sources, const std::optional<QString> &kind, int limit, Values &values)
{
    // items_source_when answers it on its own: no row is read whole.
    QString pick = QStringLiteral("SELECT rowid AS newest FROM items WHERE source IN (") + marks(sources.size()) +
                   QStringLiteral(") AND COALESCE(modified_at, start_at, due_at) IS NOT NULL");
    for (Source source : sources)
        values.append(rawValue(source));
    if (kind) {
        pick += QStringLiteral(" AND kind=?");
        values.append(*kind);
    }
    pick += QStringLiteral(" ORDER BY COALESCE(modified_at, start_at, due_at) DESC LIMIT ?");
    values.append(qint64(limit));
    return pick;
}

QString Index::newestRows(const QList<Source> &sources, const std::optional<QString> &kind, int limit, Values &values)
{
    // The newest rows are picked in an inner query, so only the rows kept are read whole.
    return QStringLiteral("rowid IN (") + newestPick(sources, kind, limit, values) + QLatin1Char(')');
}

QList<Item> Index::recent(const QList<Source> &sources, const std::optional<QString> &kind, int limit) const
{
    if (sources.isEmpty())
        return {};
    Values values;
    const QString tail =
        newestRows(sources, kind, limit, values) + QStringLiteral(" ORDER BY COALESCE(modified_at, start_at, due_at) DESC");
    return selectItems(tail, values);
}

int Index::unreadAmongNewest(const QList<Source> &sources, int newest, const QSet<QString> &hiddenIDs, const QSet<QString> &hiddenKeys) const
{
    if (sources.isEmpty())
        return 0;
    // Each source's own newest rows, as recent() of that source picks them, gathered by one
    // statement. Of those only the unread ones are read, and only their id and handles: they are
    // few, and weighing them against the hidden ones here costs less than handing every hidden
    // id and key to the statement.
    Values values;
    QStringList newestOfEach;
    for (Source source : sources)
        newestOfEach.append(QStringLiteral("SELECT newest FROM (") + newestPick({source}, std::nullopt, newest, values) + QLatin1Char(')'));
    const QString sql = QStringLiteral("SELECT id, handles FROM items WHERE rowid IN (") +
                        newestOfEach.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") AND unread=1");
    const QList<bool> shown = query<bool>(sql, values, [&](const Row &row) {
        if (hiddenIDs.contains(row.text(0)))
            return false;
        if (hiddenKeys.isEmpty())
            return true;
        const QStringList handles = row.text(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return std::none_of(handles.cbegin(), handles.cend(), [&](const QString &handle) { return hiddenKeys.contains(Handles::key(handle)); });
    });
    return int(shown.count(true));
}

// People

namespace {

std::atomic<qint64> sharingLookups = 0;

} // namespace

qint64 SharingLookups::count()
{
    return sharingLookups.load();
}

QList<Item> Index::itemsSharing(const QStringList &handles, Source in) const
{
    return itemsSharingEach({handles}, in).first();
}

bool Index::fileHandlesUnlocked(Source source) const
{
    handleRows.seen(dataVersionUnlocked());
    if (handleRows.holds(source))
        return true;
    try {
        const Statement read = prepare(QStringLiteral("SELECT rowid, handles FROM items WHERE source=?"));
        bind(read, {rawValue(source)});
        handleRows.start();
        while (step(read)) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(read.get(), 1));
            handleRows.add(sqlite3_column_int64(read.get(), 0),
                           text ? std::string_view(text, size_t(sqlite3_column_bytes(read.get(), 1))) : std::string_view());
        }
        handleRows.done(source);
        return true;
    } catch (const IndexError &) {
        return false;
    }
}

QList<QList<Item>> Index::itemsSharingEach(const QList<QStringList> &handles, Source in) const
{
    return sharingEach<Item>(handles, in);
}

QList<SearchMatch> Index::matchesSharing(const QStringList &handles, Source in) const
{
    return sharingEach<SearchMatch>({handles}, in).first();
}

template <class Found>
QList<QList<Found>> Index::sharingEach(const QList<QStringList> &handles, Source in) const
{
    ++sharingLookups;
    QList<QList<Found>> found(handles.size());
    // Which of the lists asks for each key.
    QHash<QString, QList<qsizetype>> askedBy;
    for (qsizetype list = 0; list < handles.size(); ++list) {
        for (const QString &key : Handles::keys(handles.at(list)))
            askedBy[key].append(list);
    }
    if (askedBy.isEmpty())
        return found;
    QList<Found> candidates;
    locked([&] {
        if (!fileHandlesUnlocked(in))
            return;
        const QSet<QString> keys(askedBy.keyBegin(), askedBy.keyEnd());
        QJsonArray rows;
        for (const qint64 row : handleRows.rows(in, keys))
            rows.append(row);
        if (rows.isEmpty())
            return;
        // By title; rows of one title in the order they were written, as a read of the whole
        // source gives them.
        queryUnlocked(QStringLiteral("SELECT ") + columnsOf(static_cast<const Found *>(nullptr)) +
                          QStringLiteral(" FROM items WHERE rowid IN (SELECT value FROM json_each(?)) AND source=? "
                                         "ORDER BY title, rowid"),
                      {jsonArray(rows), rawValue(in)},
                      [&](const Row &row) { readInto(row, candidates.emplace_back()); });
    });
    // The rows are filed by a hash of their keys: each is given to the lists that ask for one of
    // its own keys, once.
    QList<qsizetype> lastGiven(handles.size(), -1);
    for (qsizetype at = 0; at < candidates.size(); ++at) {
        for (const QString &key : Handles::keys(itemOf(candidates.at(at)).handles)) {
            const auto asking = askedBy.constFind(key);
            if (asking == askedBy.constEnd())
                continue;
            for (const qsizetype list : *asking) {
                if (lastGiven.at(list) != at) {
                    found[list].append(candidates.at(at));
                    lastGiven[list] = at;
                }
            }
        }
    }
    return found;
}

QList<Item> Index::itemsFor(const QStringList &handles, Source excluding) const
{
    const QSet<QString> keys = Handles::keys(handles);
    if (keys.isEmpty())
        return {};
    return selectItems(QStringLiteral("source<>? AND shares_handle(handles, ?) ORDER BY COALESCE(modified_at, start_at, due_at) DESC"),
                       {rawValue(excluding), HandleMatch::encoded(keys)});
}

Index::Tally Index::tally(const QSet<QString> &marked, const QStringList &handles) const
{
    Tally tally;
    locked([&] {
        queryUnlocked(QStringLiteral("SELECT source, count(*) FROM items GROUP BY source"), {}, [&](const Row &row) {
            if (const std::optional<Source> source = SourceInfo::fromRaw(row.text(0)))
                tally.counts.insert(*source, int(row.integer(1)));
        });
        if (!marked.isEmpty()) {
            const QJsonArray ids = QJsonArray::fromStringList(QStringList(marked.cbegin(), marked.cend()));
            queryUnlocked(QStringLiteral("SELECT id FROM items WHERE id IN (SELECT value FROM json_each(?))"),
                          {jsonArray(ids)},
                          [&](const Row &row) { tally.held.insert(row.text(0)); });
        }
        const QSet<QString> keys = Handles::keys(handles);
        if (keys.isEmpty())
            return;
        queryUnlocked(QStringLiteral("SELECT id, source FROM items WHERE shares_handle(handles, ?)"), {HandleMatch::encoded(keys)},
                      [&](const Row &row) {
                          if (const std::optional<Source> source = SourceInfo::fromRaw(row.text(1)))
                              tally.sharing.insert(row.text(0), *source);
                      });
    });
    return tally;
}

QList<Item> Index::contacts(const QStringList &matching) const
{
    return itemsSharing(matching, Source::contacts);
}

// Search

QStringList Index::rankedIDs(const QString &match, int limit) const
{
    // A hit by its place in FTS5's relevance order: bm25 lowest first, then rowid.
    struct Hit {
        double score;
        qint64 row;
        bool operator<(const Hit &other) const
        {
            return score < other.score || (score == other.score && row < other.row);
        }
    };
    // The best hits are kept here rather than by an ORDER BY ... LIMIT, whose sorter costs more
    // than the ranking itself when most rows match. A max-heap: its front is the worst kept.
    const size_t keep = limit < 0 ? std::numeric_limits<size_t>::max() : size_t(limit);
    std::vector<Hit> best;
    QHash<qint64, QString> idOf;
    locked([&] {
        relevance.refresh(db.get());
        queryUnlocked(QStringLiteral("SELECT rowid, relevance(items_fts) FROM items_fts WHERE items_fts MATCH ?"), {match},
                      [&](const Row &row) {
                          const Hit hit{row.real(1), row.integer(0)};
                          if (best.size() < keep) {
                              best.push_back(hit);
                              std::push_heap(best.begin(), best.end());
                          } else if (keep > 0 && hit < best.front()) {
                              std::pop_heap(best.begin(), best.end());
                              best.back() = hit;
                              std::push_heap(best.begin(), best.end());
                          }
                      });
        if (best.empty())
            return;
        Values rows;
        for (const Hit &hit : best)
            rows.append(hit.row);
        queryUnlocked(QStringLiteral("SELECT rowid, id FROM items_fts WHERE rowid IN (") + marks(rows.size()) +
                          QStringLiteral(")"),
                      rows, [&](const Row &row) { idOf.insert(row.integer(0), row.text(1)); });
    });
    std::sort_heap(best.begin(), best.end());
    QStringList ids;
    for (const Hit &hit : best) {
        if (const auto found = idOf.constFind(hit.row); found != idOf.constEnd())
            ids.append(*found);
    }
    return ids;
}

const QString &Index::columnsOf(const Item *)
{
    return itemColumns();
}

const QString &Index::columnsOf(const SearchMatch *)
{
    static const QString text = QStringLiteral("id,source,start_at,handles,url,rowid,modified_at");
    return text;
}

void Index::readInto(const Row &row, Item &item)
{
    item = readItem(row);
}

void Index::readInto(const Row &row, SearchMatch &match)
{
    match.item.id = row.text(0);
    match.item.source = SourceInfo::fromRaw(row.text(1)).value_or(Source::calendar);
    match.item.start = row.optionalDate(2);
    match.item.handles = row.text(3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    match.item.url = row.optionalText(4);
    match.row = row.integer(5);
    match.item.modified = row.optionalDate(6);
}

QList<Item> Index::search(const QString &text, int limit) const
{
    return searchAs<Item>(text, limit);
}

template <class Found>
QList<Found> Index::searchAs(const QString &text, int limit) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};

    // Full text: ids in relevance order, best first, then their rows in that order.
    auto fullText = [&]() -> std::optional<QList<Found>> {
        const QString match = matchText(trimmed);
        if (match.isEmpty())
            return std::nullopt;
        const QStringList ids = rankedIDs(match, limit);
        if (ids.isEmpty())
            return std::nullopt;
        QHash<QString, qsizetype> position;
        Values values;
        for (const QString &id : ids) {
            // An id given twice to one import ranks by its better row.
            if (!position.contains(id)) {
                position.insert(id, position.size());
                values.append(id);
            }
        }
        QList<Found> found = query<Found>(QStringLiteral("SELECT ") + columnsOf(static_cast<const Found *>(nullptr)) +
                                              QStringLiteral(" FROM items WHERE id IN (") + marks(values.size()) + QStringLiteral(")"),
                                          values, [](const Row &row) {
                                              Found one;
                                              readInto(row, one);
                                              return one;
                                          });
        std::stable_sort(found.begin(), found.end(),
                         [&](const Found &a, const Found &b) { return position.value(itemOf(a).id) < position.value(itemOf(b).id); });
        return found;
    };

    const bool ascii = isAscii(trimmed);
    if (ascii && trimmed.size() > 1) {
        if (std::optional<QList<Found>> found = fullText())
            return *found;
    }
    // The text as it stands, anywhere in the four columns: ASCII letters in either case, every
    // other character exactly, as LIKE would compare it; by title, then rowid.
    QList<Found> found = substringSearch<Found>(trimmed, limit);
    // The substring scan keeps accents significant; when it finds nothing for accented text, the
    // full-text table, which folds them, gets one try, so "café" still finds "cafe".
    if (found.isEmpty() && !ascii && Text::length(trimmed) > 1) {
        if (std::optional<QList<Found>> folded = fullText())
            return *folded;
    }
    return found;
}

QList<Item> Index::searchWithGuests(const QString &text, int limit) const
{
    return withGuests(searchAs<Item>(text, limit));
}

QList<SearchMatch> Index::searchMatches(const QString &text, int limit) const
{
    return withGuests(searchAs<SearchMatch>(text, limit));
}

template <class Found>
QList<Found> Index::withGuests(QList<Found> found) const
{
    QStringList handles;
    QSet<QString> seen;
    for (const Found &each : found) {
        const Item &item = itemOf(each);
        seen.insert(item.id);
        if (item.source == Source::contacts)
            handles += item.handles;
    }
    QList<Found> events = sharingEach<Found>({handles}, Source::calendar).takeFirst();
    for (Found &event : events) {
        if (!seen.contains(itemOf(event).id)) {
            seen.insert(itemOf(event).id);
            found.append(std::move(event));
        }
    }
    return found;
}
