#pragma once

#include "Date.h"
#include "Index/Listing.h"
#include "Index/SearchMatch.h"
#include "Model/Item.h"
#include "Model/ItemPages.h"
#include "Model/QueryReads.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class DayQueries;

// The lists that cut across sources: the newest and unread items, today's, the people the
// user has been in touch with and what links to them, and the index's lookups the pages make.
// Nothing is kept; every answer leaves out what is private.
class ItemQueries {
public:
    // A person as activePeople() ranks them, their card not read: its row and id, and what
    // carried their handles.
    struct PersonRank {
        qint64 row = 0;
        QString id;
        int count = 0;
        std::optional<Date> last;
    };
    // One person the user has been in touch with lately.
    struct Person {
        Item contact;
        // Recent items and nearby events that carry one of the person's handles.
        int count = 0;
        // The latest of those; none when no item carries a handle as the card writes it.
        std::optional<Date> last;
        bool operator==(const Person &) const = default;
    };

    ItemQueries(QueryReads reads, const DayQueries &days);

    // The newest items of the connected sources among `sources`, at most `limit`.
    QList<Item> recent(const QList<Source> &sources, const std::optional<QString> &kind, int limit) const;
    // The newest items of one source, or of the Stream's sources; never reminders.
    QList<Item> stream(const std::optional<Source> &source) const;
    // The unread among a source's newest 400; none for a source not connected.
    int unreadCount(Source source) const;
    // The sum of unreadCount() of the sources, read at once.
    int unreadCount(const QList<Source> &sources) const;
    QList<Item> touchedToday() const;
    QList<Item> all(Source source) const;
    // The listing's items, none of them private, counted at once and read a stretch at a time.
    ItemPages pages(const Listing &listing) const;
    // The items of the rows, in their order, read a stretch at a time.
    ItemPages pagesOf(QList<qint64> rows) const;
    // The titles of the source's items that a plan may change, none of them private and no
    // locked note among them, read without the items.
    QStringList unlockedTitles(Source source) const;
    // The rows of the open reminders, none of them private, each with its list: by due date, the
    // undated last, then by title.
    QList<GroupedRow> openReminderRows() const;
    // The lists of those reminders by their first reminders' titles, with those reminders' colours.
    QList<ReminderList> openReminderLists() const;
    // The rows of recent() of one source, each with its container.
    QList<GroupedRow> recentRows(Source source, int limit) const;
    // The contact cards that share the item's handles, by title.
    QList<Item> people(const Item &item) const;
    // people() of every item, by item id, read at once; an item without people has no entry.
    QHash<QString, QList<Item>> peopleOf(const QList<Item> &items) const;
    // People by their latest item, latest first; the first `most` of them, all when negative.
    QList<Person> activePeople(qsizetype most = -1) const;
    // activePeople() in its order, the cards not read.
    QList<PersonRank> rankedPeople() const;
    // Everything that belongs to a person: their handles, and their full name in the text.
    QList<Item> linked(const Item &item) const;
    // A few items related to the item: events, reminders and people it names.
    QList<Item> links(const Item &item) const;
    // The indexed item of that id as the index holds it; none when there is none.
    std::optional<Item> item(const QString &id) const;
    // The index's matches of a search text, at most `limit`, followed by the events of the
    // people among them, their items not read; none of them private.
    QList<SearchMatch> matches(const QString &query, int limit) const;
    // The index's matches of a search text alone, at most `limit`; none of them private.
    QList<Item> searched(const QString &query, int limit) const;
    // The items of one kind in one app; none of them private.
    QList<Item> itemsOfKind(Source source, const QString &kind) const;

private:
    // The words of a lower-cased text that say what it is about: runs of letters longer than
    // three, less the stop words.
    static QSet<QString> keywords(const QString &text);
    static bool wholeWord(const QString &word, const QString &text);

    QueryReads reads;
    const DayQueries &days;
};
