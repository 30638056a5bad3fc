#pragma once

#include "Date.h"
#include "Model/Item.h"

#include <QList>
#include <QString>

#include <optional>

class DisplayTime;
class ItemActions;
class ItemQueries;
class PrivacyGate;

// The page of one person, worked out from the model each time it is drawn: the contact's head,
// the ways to reach them, the events still to come with them, and everything else in the
// connected apps that names them, app by app. It keeps nothing.
class PersonPage {
public:
    static constexpr int widest = 760;
    // Rows shown under "Coming up together", and under each app.
    static constexpr qsizetype comingUpRows = 10;
    static constexpr qsizetype appRows = 12;

    // One of the capsule buttons under the head.
    struct Action {
        enum class Kind : quint8 { message, mail, contacts };
        Kind kind = Kind::contacts;
        QString title;
        // The app whose icon the button shows.
        QString bundleID;
        // The link Message and Mail open; none for Open in Contacts.
        std::optional<QString> link;
        bool operator==(const Action &) const = default;
    };

    // A heading with the rows under it.
    struct Section {
        QString label;
        QString bundleID;
        // Every item of the section; `items` holds at most the rows shown.
        qsizetype count = 0;
        QList<Item> items;
        // Calendar sections list events, those of "Together before" faded as over.
        bool events = false;
        bool past = false;
        bool operator==(const Section &) const = default;
    };

    PersonPage(const ItemQueries &items, const PrivacyGate &privacy, const DisplayTime &time, const QString &id);

    // Whether the person can be shown: in the index, and not kept private.
    bool here() const { return person.has_value(); }
    const std::optional<Item> &contact() const { return person; }
    // The person's name; "People" when the person is not here.
    QString title() const;
    // "12 things across your apps"; empty when the person is not here.
    QString subtitle() const;
    // "This person is not here."
    static QString missing();

    // Message and Mail when they have a handle to go to, then Open in Contacts.
    const QList<Action> &actions() const { return buttons; }
    // "Coming up together", then one section per app with anything that names the person.
    const QList<Section> &sections() const { return groups; }
    // The note shown when nothing names the person; none otherwise.
    const std::optional<QString> &nothing() const { return note; }
    // The end of the first event to leave "Coming up together"; once the clock has passed it
    // the page is out of date.
    const std::optional<Date> &movesAt() const { return nextMove; }

    // Opens the action's link, or the person in Contacts.
    static void run(ItemActions &actions, const Item &person, const Action &action);

    // The heading of an app's section: "Together before" for events that have ended.
    static QString label(Source source);

private:
    std::optional<Item> person;
    qsizetype linkedCount = 0;
    QList<Action> buttons;
    QList<Section> groups;
    std::optional<QString> note;
    std::optional<Date> nextMove;
};
