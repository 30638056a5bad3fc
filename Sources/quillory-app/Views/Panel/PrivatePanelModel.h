#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Views/Panel/MenuBarPanelModel.h"
#include "Views/Parts/MenuEntry.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class DisplayTime;
class ItemQueries;
class Keys;
class PrivacyGate;
class SourceStatus;

// What the tray panel shows while private items are unlocked, worked out from the model in one
// pass when it is made: the private people, the private items and the notes Notes keeps locked,
// the problem of the last private mark, and the footer's texts. The countdown is worked out on
// its own, at each second it shows.
class PrivatePanelModel {
public:
    struct PersonRow {
        Item person;
        // "1 item", "3 items".
        QString count;
        bool operator==(const PersonRow &) const = default;
    };

    static constexpr int lockedNoteLines = 5;
    // The list is never capped lower than this.
    static constexpr int leastCap = 200;

    // What the panel reads; its menus act through the privacy gate.
    struct Parts {
        PrivacyGate &privacy;
        const Keys &keys;
        const DisplayTime &time;
        const SourceStatus &sources;
        ItemQueries &items;
    };

    explicit PrivatePanelModel(const Parts &parts);

    static QString title();
    std::optional<QString> problem() const { return problemText; }
    // Only when nothing is private and Notes keeps nothing locked.
    std::optional<QString> emptyText() const;
    const QList<PersonRow> &people() const { return personRows; }
    const QList<MenuBarPanelModel::Line> &items() const { return itemRows; }
    const QList<MenuBarPanelModel::Line> &lockedNotes() const { return noteRows; }
    static QString peopleTitle();
    static QString itemsTitle();
    static QString notesTitle();
    static QString lockTitle();
    QString hideTitle() const { return hideText; }
    static QString footnote();

    QList<MenuEntry> personMenu(const Item &person) const;
    QList<MenuEntry> itemMenu(const Item &item) const;
    // Locks private items again at once, as the relock does when the unlock runs out.
    static void lockNow(PrivacyGate &privacy);

    // "locks in 2:05": the whole seconds left until `end` (none counts as now), never below 0.
    static QString countdown(const std::optional<Date> &end, Date at);
    // How tall the list may grow, given the available heights of the screens.
    static int listCap(const QList<int> &availableHeights);

private:
    QPointer<PrivacyGate> privacy;
    std::optional<QString> problemText;
    QList<PersonRow> personRows;
    QList<MenuBarPanelModel::Line> itemRows;
    QList<MenuBarPanelModel::Line> noteRows;
    QString hideText;
};
