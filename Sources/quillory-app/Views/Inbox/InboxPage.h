#pragma once

#include "Model/Item.h"
#include "Views/Parts/ItemRow.h"

#include "Views/Parts/ListChoice.h"

#include <QList>
#include <QString>

#include <optional>

class ItemQueries;
class SourceStatus;

// The Inbox page worked out from the model: the conversations of Messages, Mail and the call
// history, newest first with the unread ones on top, the segments that narrow them to one app,
// and the item picked for the detail pane. It holds only the page's own segment and pick, which
// start empty with each page; everything else is read afresh on each evaluation, and nothing is
// written back (reading the page never marks anything read).
class InboxPage : public ListChoice {
public:
    // The newest items read for the list.
    static constexpr int limit = 300;

    struct Segment {
        QString label;
        // None for "All".
        std::optional<Source> source;
        bool selected = false;
        bool operator==(const Segment &) const = default;
    };
    // One evaluation of the page.
    struct Shown {
        QString subtitle;
        // Empty when fewer than two apps could be chosen.
        QList<Segment> segments;
        // The rows in order, unread first; their clicks are the page's to give.
        QList<ItemRow> rows;
        std::optional<Item> detail;
        // The note shown in place of an empty list; none while there are rows.
        std::optional<QString> empty;
    };

    InboxPage(const ItemQueries &queries, const SourceStatus &status);

    static QString title();
    // The unread count of all three apps, whatever the segment; the plain line without any.
    QString subtitle() const;
    int unreadTotal() const;

    // Reads the model once.
    Shown shown() const;
    // All but the subtitle, which neither the segment nor the pick changes.
    Shown listed() const;

    // The Inbox apps, in their order, of those connected.
    QList<Source> chipSources() const;
    // The unread items in their order, then the others in theirs.
    static QList<Item> ordered(QList<Item> items);
    // A call's line says whether it was missed; anything else shows its snippet.
    static QString line(const Item &item);

    // The chosen app while its segment shows.
    std::optional<Source> only() const;

private:
    const ItemQueries *queries;
    const SourceStatus *status;
};
