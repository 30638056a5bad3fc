#pragma once

#include "Model/Item.h"
#include "Model/StreamEntry.h"
#include "Model/StreamRun.h"

#include "Views/Parts/ListChoice.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class DisplayTime;
class ItemQueries;
class PrivacyGate;
class SourceStatus;

// The Stream page worked out from the model: what the user wrote in the writing apps, newest
// first, in runs of cards with stacks folded in the All view, the chip row that narrows it to
// one app, and the item picked for the detail pane. It holds only the page's own chip and pick,
// which start empty with each page; everything else is read afresh on each evaluation.
class StreamPage : public ListChoice {
public:
    struct Chip {
        QString label;
        // None for "All".
        std::optional<Source> source;
        bool selected = false;
        bool operator==(const Chip &) const = default;
    };
    // One evaluation of the page.
    struct Shown {
        QList<Item> items;
        // Empty when fewer than two apps could be chosen.
        QList<Chip> chips;
        // Whether the due card heads the first run.
        bool lead = false;
        QList<StreamRun> runs;
        std::optional<Item> detail;
        // The note shown when nothing is written; none while there are items.
        std::optional<QString> empty;
    };

    // What the page reads.
    struct Parts {
        const ItemQueries &items;
        const SourceStatus &sources;
        const DisplayTime &time;
        const PrivacyGate &privacy;
        // The ids of the stacks open in the All view, which outlive the page.
        std::function<QSet<QString>()> openStacks;
    };

    explicit StreamPage(Parts parts);

    static QString title();
    static QString subtitle();

    // Reads the model once.
    Shown shown() const;

    // The stream sources but Reminders, in their order, of those connected.
    QList<Source> chipSources() const;
    bool lead() const;
    QList<StreamEntry> entries(const QList<Item> &items) const;
    // The picked item as the page's items hold it, else as the index holds it, unless it may
    // not be seen now; none without a pick.
    std::optional<Item> detail(const QList<Item> &items) const;

    // The chosen app while its chip shows.
    std::optional<Source> only() const;

private:
    Parts parts;
};
