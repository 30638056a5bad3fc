#pragma once

#include "Date.h"
#include "Model/Item.h"
#include "Model/Pane.h"

#include <QList>
#include <QString>

#include <optional>

class AskBox;
class DayQueries;
class DisplayTime;
class ItemQueries;
class Keys;
class PrivacyGate;
class SourceStatus;

// What the tray panel's main column shows, worked out from the model in one pass when it is
// made: the counts strip, today's events and reminders, the items touched today, the empty text
// and the footer's texts. The widget makes a new one whenever a model change it follows arrives.
class MenuBarPanelModel {
public:
    // One cell of the counts strip.
    struct Count {
        // "cal", "rem", "msg" or "mail".
        QString id;
        QString bundleID;
        int value = 0;
        QString unit;
        bool red = false;
        // The page a click opens.
        Pane pane;
        // The cell as a screen reader says it: its app, then the number and unit it draws
        // ("Reminders: 3 due, 1 late").
        QString spoken;
        bool operator==(const Count &) const = default;
    };
    // One row of today's lists and of the recent activity.
    struct Line {
        QString lead;
        QString bundleID;
        // "Untitled" for an item without a title.
        QString title;
        std::optional<QString> trail;
        // The trail is drawn in red.
        bool alert = false;
        Item item;
        bool operator==(const Line &) const = default;
    };

    static constexpr int eventLines = 5;
    static constexpr int reminderLines = 5;
    static constexpr int recentLines = 3;

    // What the panel reads.
    struct Parts {
        const PrivacyGate &privacy;
        const AskBox &ask;
        const SourceStatus &sources;
        const DisplayTime &time;
        const Keys &keys;
        DayQueries &days;
        ItemQueries &items;
    };

    explicit MenuBarPanelModel(const Parts &model);

    // While an unlock lasts the panel shows the private items instead.
    bool showsPrivate() const { return privateShown; }
    // Whether the Ask conversation has a turn to show.
    bool showsConversation() const { return conversation; }
    const QList<Count> &counts() const { return cells; }
    static QString todayTitle();
    // The date of now in words, at the right of the Today header.
    QString todayDate() const { return date; }
    std::optional<QString> emptyText() const { return empty; }
    // The first few of today's events and reminders, and of the items touched today.
    const QList<Line> &events() const { return eventRows; }
    const QList<Line> &reminders() const { return reminderRows; }
    const QList<Line> &recent() const { return recentRows; }
    static QString recentTitle();
    // The first footer button: its text and the page it opens.
    QString openTitle() const;
    Pane openPane() const;
    QString hideHelp() const { return hideText; }
    static QString settingsHelp();
    static QString quitHelp();

    // The line shows this title for an item; "Untitled" for one without.
    static QString title(const Item &item);

private:
    bool privateShown = false;
    bool conversation = false;
    bool anySource = false;
    QList<Count> cells;
    QString date;
    std::optional<QString> empty;
    QList<Line> eventRows;
    QList<Line> reminderRows;
    QList<Line> recentRows;
    QString hideText;
};
