#pragma once

#include "Model/Item.h"

#include <QList>
#include <QString>

#include <optional>

class DisplayTime;
class ItemActions;
class ItemQueries;

// The pane beside the Stream and the Inbox for the one item picked there, worked out from the
// item and the model each time it is asked: where the item lives and when it last happened, its
// content in the form its source needs, and the calendar, reminder and contact items it names.
// It copies nothing out of the item's app and keeps nothing.
class DetailPane {
public:
    enum class Content : quint8 { calendar, messages, mail, calls, text };

    struct Bubble {
        QString text;
        // The user's own line, drawn at the trailing edge.
        bool own = false;
        bool operator==(const Bubble &) const = default;
    };
    struct Linked {
        Item item;
        QString line;
        bool operator==(const Linked &) const = default;
    };

    // What the pane reads and acts through.
    struct Parts {
        ItemQueries &items;
        const DisplayTime &time;
        ItemActions &actions;
    };

    DetailPane(const Parts &parts, Item item);

    const Item &item() const { return shown; }

    QString title() const;
    QString openTitle() const;
    static QString closeHelp();
    // What happened last, when, and which app holds the item.
    QString stamp() const;
    Content content() const;

    // Messages: one bubble per non-empty line of the body, a line starting "You: " being the
    // user's own.
    QList<Bubble> bubbles() const;
    // Calendar: the location, and whether it names a place Maps can find.
    QString place() const { return shown.snippet; }
    bool mapsShown() const;
    static QString mapsTitle();
    static QString mapsHelp();
    // Calls: the line, whether it was missed, and the handle a call goes back to (empty when
    // there is none, and then no button).
    QString callLine() const { return shown.snippet; }
    bool missed() const;
    QString handle() const;
    static QString callTitle();
    QString callHelp() const;
    // Every other source: a locked note shows only the notice; else the body (the snippet for
    // an empty body and for a voice memo) without a first line repeating the title. Mail's text
    // is the body, else the snippet, the same way.
    bool locked() const;
    static QString lockedNotice();
    QString text() const;
    // Whether the item is a local file, whose Finder tags the pane shows.
    bool localFile() const;

    // Removes a first line that, trimmed of spaces and tabs, is exactly the title, and the blank
    // lines after it; any other text is returned unchanged.
    QString dropTitle(const QString &text) const;

    // The linked rows with their second lines; the active people are read at most once.
    QList<Linked> linked() const;
    // A linked row's line at the model's time now: the day words of events and reminders move
    // with the clock, what is said of a person does not.
    QString reworded(const Linked &row) const;
    static QString linkedLabel();

    void open() const;
    void showInMaps() const;
    void call() const;

private:
    Parts parts;
    Item shown;
};
