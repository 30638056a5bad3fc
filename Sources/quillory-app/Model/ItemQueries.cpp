// Lists across sources: the newest and unread items, today's, people and what links to them,
// and the lookups the pages make, so that no page reaches the index itself.
#include "Model/ItemQueries.h"

#include "Index/Index.h"
#include "Index/SearchMatch.h"
#include "Model/DayQueries.h"
#include "Model/PrivacyGate.h"

#include <QLocale>

#include <algorithm>

namespace {

// Windows of the people tally and of related items, in days from today.
constexpr int peopleDaysBack = 14;
constexpr int peopleDaysOn = 30;
constexpr int linksDaysOn = 30;
constexpr int remindersDaysOn = 60;
constexpr qsizetype mostLinks = 6;
// Words that say nothing about what an item is about.
const QSet<QString> &stopWords()
{
    static const QSet<QString> words{
        QStringLiteral("with"),  QStringLiteral("from"),  QStringLiteral("that"),  QStringLiteral("this"), QStringLiteral("have"),
        QStringLiteral("will"),  QStringLiteral("your"),  QStringLiteral("about"), QStringLiteral("there"), QStringLiteral("their"),
        QStringLiteral("what"),  QStringLiteral("when"),  QStringLiteral("into"),  QStringLiteral("back"), QStringLiteral("just"),
        QStringLiteral("then"),  QStringLiteral("them"),  QStringLiteral("than"),  QStringLiteral("were"), QStringLiteral("been"),
        QStringLiteral("after"), QStringLiteral("before"), QStringLiteral("call")};
    return words;
}

// The runs of letters of a text; anything else separates them.
QStringList letterRuns(const QString &text)
{
    // Positions count UTF-16 units. "Re: lunch2go" gives "Re", "lunch" and "go"; a text without
    // letters gives an empty list.
    QStringList runs;
    qsizetype start = -1;
    for (qsizetype at = 0; at < text.size();) {
        const QChar unit = text.at(at);
        // A letter outside the basic plane takes two units, so both are joined before the letter
        // test and stepped over together. Tested singly, neither half is a letter, and the word
        // would be split there.
        const bool pair = unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(unit, text.at(at + 1)) : unit.unicode();
        if (QChar::isLetter(c)) {
            if (start < 0)
                start = at;
        } else if (start >= 0) {
            runs.append(text.mid(start, at - start));
            start = -1;
        }
        at += pair ? 2 : 1;
    }
    // A run that reaches the end of the text meets no separator to close it, so it is added here.
    if (start >= 0)
        runs.append(text.mid(start));
    return runs;
}

// Reminders never show among the newest items. They are left out of the question rather than
// the answer: their due dates lie ahead, and would take the places of the newest items.
QList<Source> withoutReminders(QList<Source> sources)
{
    sources.removeAll(Source::reminders);
    return sources;
}

// Empty parts are skipped, so doubled or trailing spaces do not make a one-word name look like a
// full name to the callers that count the words.
QStringList nameWords(const QString &name)
{
    return name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

ItemQueries::ItemQueries(QueryReads reads, const DayQueries &days) : reads(std::move(reads)), days(days) {}

// The limit goes to the index, and private items and Finder copies are taken out of its answer
// afterwards. The result can therefore be shorter than the limit even when older items exist.
QList<Item> ItemQueries::recent(const QList<Source> &sources, const std::optional<QString> &kind, int limit) const
{
    QList<Source> connected;
    for (Source source : sources) {
        if (reads.enabled().contains(source))
            connected.append(source);
    }
    return droppingFinderCopies(reads.privacy.visible(reads.index.recent(connected, kind, limit)));
}

QList<Item> ItemQueries::stream(const std::optional<Source> &source) const
{
    return recent(withoutReminders(source ? QList<Source>{*source} : SourceInfo::stream()), std::nullopt, 400);
}

int ItemQueries::unreadCount(Source source) const
{
    return unreadCount(QList<Source>{source});
}

int ItemQueries::unreadCount(const QList<Source> &sources) const
{
    QList<Source> connected;
    for (Source source : sources) {
        if (reads.enabled().contains(source))
            connected.append(source);
    }
    // Counted in the index over the rows recent() gives, leaving out what visible() would.
    const bool anyPrivate = !reads.privacy.privateIDs().isEmpty();
    return reads.index.unreadAmongNewest(connected, 400, anyPrivate ? reads.privacy.privateIDs() : QSet<QString>(),
                                          anyPrivate ? reads.privacy.privateKeys() : QSet<QString>());
}

QList<Item> ItemQueries::touchedToday() const
{
    const QList<Source> sources = SourceInfo::stream() + QList<Source>{Source::photos, Source::mail, Source::calls};
    const Date today = days.day(0);
    QList<Item> items = recent(withoutReminders(sources), std::nullopt, 200);
    // An item without a modified time counts as infinitely old and is dropped. The filter runs on
    // the newest 200 only, so that is also the most this can return.
    items.removeIf([&](const Item &item) { return item.modified.value_or(Date::distantPast()) < today; });
    return items;
}

QList<Item> ItemQueries::all(Source source) const
{
    return reads.index.listed(Listing{.source = source}, reads.privacy.hidden());
}

ItemPages ItemQueries::pages(const Listing &listing) const
{
    // The list's order is read once, and each stretch by its rows: what the page reads later
    // goes on from what it read first.
    return pagesOf(reads.index.listingOrder(listing, reads.privacy.hidden()));
}

QStringList ItemQueries::unlockedTitles(Source source) const
{
    return reads.index.titles(source, Item::lockedKind, reads.privacy.hidden());
}

// The rows are kept by value in the reader, the index only by address, so the index must outlive
// the pages and their copies. The offset is clamped and a negative limit reads to the end: of 10
// rows, offset 8 with limit 5 asks for the last two, and offset 20 asks for none.
ItemPages ItemPages::ofRows(const Index &index, QList<qint64> rows)
{
    const qsizetype count = rows.size();
    return ItemPages{count, [index = &index, rows = std::move(rows)](Stretch stretch) {
                         const qsizetype from = std::clamp<qsizetype>(stretch.offset, 0, rows.size());
                         return index->itemsAt(rows.mid(from, stretch.limit < 0 ? -1 : stretch.limit));
                     }};
}

ItemPages ItemQueries::pagesOf(QList<qint64> rows) const
{
    return ItemPages::ofRows(reads.index, std::move(rows));
}

QList<GroupedRow> ItemQueries::openReminderRows() const
{
    return reads.index.openReminderRows(reads.privacy.hidden());
}

QList<ReminderList> ItemQueries::openReminderLists() const
{
    return reads.index.openReminderLists(reads.privacy.hidden());
}

QList<GroupedRow> ItemQueries::recentRows(Source source, int limit) const
{
    // As recent() of the one source, whose Finder copies are only of other sources' items.
    if (!reads.enabled().contains(source))
        return {};
    return reads.index.recentRows(source, limit, reads.privacy.hidden());
}

QList<Item> ItemQueries::people(const Item &item) const
{
    return peopleOf({item}).value(item.id);
}

QHash<QString, QList<Item>> ItemQueries::peopleOf(const QList<Item> &items) const
{
    QHash<QString, QList<Item>> people;
    if (!reads.enabled().contains(Source::contacts))
        return people;
    // Items without handles are left out of the question, so the answers line up with this list
    // and not with the items passed in. Both lists must grow together, because the loop below
    // pairs them by position. The pointers refer into the caller's list and are used only during
    // this call.
    QList<const Item *> asking;
    QList<QStringList> handles;
    for (const Item &item : items) {
        if (!item.handles.isEmpty()) {
            asking.append(&item);
            handles.append(item.handles);
        }
    }
    if (asking.isEmpty())
        return people;
    const QList<QList<Item>> found = reads.index.itemsSharingEach(handles, Source::contacts);
    for (qsizetype at = 0; at < asking.size(); ++at) {
        QList<Item> shown = reads.privacy.visible(found.at(at));
        if (!shown.isEmpty())
            people.insert(asking.at(at)->id, std::move(shown));
    }
    return people;
}

QList<ItemQueries::Person> ItemQueries::activePeople(qsizetype most) const
{
    QList<PersonRank> ranked = rankedPeople();
    // The cut comes before the cards are read, so only the people asked for cost a full read. A
    // negative number skips it.
    if (most >= 0 && ranked.size() > most)
        ranked.resize(most);
    QList<qint64> rows;
    rows.reserve(ranked.size());
    for (const PersonRank &person : std::as_const(ranked))
        rows.append(person.row);
    // A card written over since it was ranked is left out, as the read leaves it out.
    QHash<QString, Item> cards;
    for (Item &card : reads.index.itemsAt(rows))
        cards.insert(card.id, std::move(card));
    QList<Person> found;
    found.reserve(ranked.size());
    // The cards are looked up by id while walking the ranking, so the order comes from the
    // ranking, and a card missing from the read cannot shift the counts of those after it.
    for (const PersonRank &person : std::as_const(ranked)) {
        if (auto card = cards.find(person.id); card != cards.end())
            found.append(Person{std::move(*card), person.count, person.last});
    }
    return found;
}

// Works in two passes: first it tallies how often and how lately each handle occurs in messages,
// mail, calls and nearby events, then it adds up the tallies of the handles on each contact card.
// activePeople() reads the cards for this ranking, and links() uses its rows alone.
QList<ItemQueries::PersonRank> ItemQueries::rankedPeople() const
{
    if (!reads.enabled().contains(Source::contacts))
        return {};
    // Whom the user was in touch with, and when, is told by handles and times alone: no item
    // and no card is read whole.
    const Hidden hidden = reads.privacy.hidden();
    QList<Source> talked;
    for (Source source : {Source::messages, Source::mail, Source::calls}) {
        if (reads.enabled().contains(source))
            talked.append(source);
    }
    QList<SearchMatch> touched = reads.index.recentMatches(talked, 500, hidden);
    // Events are taken from 14 days back to 30 days on, so meetings still ahead count towards a
    // person as well as past ones.
    if (reads.enabled().contains(Source::calendar))
        touched += reads.index.eventMatches(days.day(-peopleDaysBack), days.day(peopleDaysOn), hidden);

    // By handle text as the items carry it: a number written another way is another key.
    struct Tally {
        int count = 0;
        Date latest = Date::distantPast();
    };
    QHash<QString, Tally> tally;
    for (const SearchMatch &match : std::as_const(touched)) {
        const Date when = match.item.when().value_or(Date::distantPast());
        for (const QString &handle : match.item.handles) {
            // The first use of a handle creates an entry with a zero count and the earliest date.
            // An item without a time still raises the count but cannot move the latest date.
            Tally &entry = tally[handle];
            ++entry.count;
            entry.latest = std::max(entry.latest, when);
        }
    }
    if (tally.isEmpty())
        return {};

    QList<PersonRank> ranked;
    for (const SearchMatch &card : reads.index.matchesSharing(tally.keys(), Source::contacts)) {
        if (reads.privacy.isPrivate(card.item))
            continue;
        // A card starts with no date and gains one only when a handle matches a tally key exactly.
        // One address counted 3 times and one number counted twice give the card 5, with the later
        // of the two dates. A card found by the index but written differently keeps 0 and no date.
        PersonRank person{card.row, card.item.id, 0, std::nullopt};
        for (const QString &handle : card.item.handles) {
            const auto entry = tally.constFind(handle);
            if (entry == tally.constEnd())
                continue;
            person.count += entry->count;
            person.last = person.last ? std::max(*person.last, entry->latest) : entry->latest;
        }
        ranked.append(std::move(person));
    }
    // Cards without a date sort last, and the stable sort leaves cards with equal dates in the
    // order the index gave them.
    std::stable_sort(ranked.begin(), ranked.end(), [](const PersonRank &a, const PersonRank &b) {
        return a.last.value_or(Date::distantPast()) > b.last.value_or(Date::distantPast());
    });
    return ranked;
}

// Collects what shares the person's handles first, then adds what mentions their full name. The
// connected and private filters come last so that they cover both parts.
QList<Item> ItemQueries::linked(const Item &item) const
{
    QList<Item> found = item.handles.isEmpty() ? QList<Item>() : reads.index.itemsFor(item.handles, Source::contacts);
    // A single word is too common to tell one person from others, so only a title of two words or
    // more is searched as a name.
    if (nameWords(item.title).size() >= 2) {
        QString name = item.title;
        // The name is searched as a quoted phrase, and a quote mark inside it would end the phrase
        // early.
        name.remove(QLatin1Char('"'));
        const QLocale locale;
        const QString wanted = locale.toLower(item.title);
        // An item may both carry a handle and mention the name; the ids already found keep it from
        // being listed twice.
        QSet<QString> listed;
        for (const Item &kept : std::as_const(found))
            listed.insert(kept.id);
        for (const Item &hit : reads.index.search(QLatin1Char('"') + name + QLatin1Char('"'), 60)) {
            if (hit.source == Source::contacts || listed.contains(hit.id))
                continue;
            const QString text = hit.title + QLatin1Char(' ') + hit.body + QLatin1Char(' ') + hit.snippet;
            if (!locale.toLower(text).contains(wanted))
                continue;
            found.append(hit);
            listed.insert(hit.id);
        }
    }
    found.removeIf([&](const Item &linkedItem) { return !reads.enabled().contains(linkedItem.source); });
    return reads.privacy.visible(found);
}

QList<Item> ItemQueries::links(const Item &item) const
{
    const QString text = (item.title + QLatin1Char(' ') + item.body + QLatin1Char(' ') + item.snippet).toLower();
    const QSet<QString> words = keywords(text);
    // Two shared keywords are needed. An item "Budget review with Dana" has budget, review and
    // dana, so the event "Quarterly budget review" is related, while "Review call" shares only
    // review, as call is a stop word.
    const auto related = [&](const QString &title) { return keywords(title.toLower()).intersect(words).size() >= 2; };

    // Only titles are matched, so only titles are read until the links are known.
    const Hidden hidden = reads.privacy.hidden();
    QList<qint64> dated;
    QList<qint64> people;
    if (reads.enabled().contains(Source::calendar)) {
        for (const EventSpan &event : reads.index.eventSpans(days.day(-1), days.day(linksDaysOn), hidden))
            dated.append(event.row);
    }
    if (reads.enabled().contains(Source::reminders)) {
        // Reminders have no lower bound, so overdue ones stay candidates however old they are,
        // unlike events, which start from yesterday.
        for (const DueRow &reminder : reads.index.dueRows(Date::distantPast(), days.day(remindersDaysOn), hidden))
            dated.append(reminder.row);
    }
    for (const PersonRank &person : rankedPeople())
        people.append(person.row);
    // One read serves both lists. A row that has no title by now yields an empty text below, which
    // has neither keywords nor name parts, so it is never selected.
    const QHash<qint64, QString> titles = reads.index.titlesAt(dated + people);

    // Dated items are added before people, and people in the order of their ranking. As the list
    // is cut from the front, enough related events and reminders leave no place for people.
    QList<qint64> selected;
    for (const qint64 row : std::as_const(dated)) {
        if (related(titles.value(row)))
            selected.append(row);
    }
    for (const qint64 row : std::as_const(people)) {
        const QString name = titles.value(row).toLower();
        // The full name anywhere in the text is enough, and so is the first name as a whole word.
        // For "Sam Hill" the text "ask sam" matches and "the same" does not. A card with a
        // one-word name is never matched.
        const QStringList parts = nameWords(name);
        if (parts.size() < 2)
            continue;
        // A whole word is contained too: testing that first spares splitting the text for
        // every person.
        if (text.contains(name) || (text.contains(parts.first()) && wholeWord(parts.first(), text)))
            selected.append(row);
    }
    // One more than is shown, in case the item itself is among them.
    QList<Item> links = reads.index.itemsAt(selected.mid(0, mostLinks + 1));
    // Up to seven rows were read. If the item itself is one of them, six others remain; if not,
    // the seventh is cut off below.
    links.removeIf([&](const Item &other) { return other.id == item.id; });
    return links.mid(0, mostLinks);
}

QSet<QString> ItemQueries::keywords(const QString &text)
{
    QSet<QString> words;
    for (const QString &word : letterRuns(text)) {
        if (word.size() > 3 && !stopWords().contains(word))
            words.insert(word);
    }
    return words;
}

bool ItemQueries::wholeWord(const QString &word, const QString &text)
{
    // The comparison is case-sensitive, so both texts must already be lower-cased, as links()
    // does. Words under three letters never match, so a first name like "Al" counts only through
    // the full name.
    return word.size() >= 3 && letterRuns(text).contains(word);
}

std::optional<Item> ItemQueries::item(const QString &id) const
{
    return reads.index.item(id);
}

QList<SearchMatch> ItemQueries::matches(const QString &query, int limit) const
{
    QList<SearchMatch> found = reads.index.searchMatches(query, limit);
    // Private matches are removed after the index has applied the limit, so fewer than the limit
    // may come back.
    found.removeIf([this](const SearchMatch &match) { return reads.privacy.isPrivate(match.item); });
    return found;
}

QList<Item> ItemQueries::searched(const QString &query, int limit) const
{
    return reads.privacy.visible(reads.index.search(query, limit));
}

QList<Item> ItemQueries::itemsOfKind(Source source, const QString &kind) const
{
    return reads.index.listed(Listing{.source = source, .kind = kind, .order = Listing::Order::newest}, reads.privacy.hidden());
}
