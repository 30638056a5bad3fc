/*
 * Works out a person's whole page in the constructor: the linked items are split into events still
 * to end and everything else, sorted, and then turned into buttons and capped sections. The
 * accessors and run() work from that result, so the page is a picture of one moment. movesAt()
 * tells when the split next goes out of date.
 */
#include "Views/People/PersonPage.h"

#include "Model/DisplayTime.h"
#include "Model/ItemActions.h"
#include "Model/ItemQueries.h"
#include "Model/PrivacyGate.h"
#include "Views/Parts/HandleLink.h"

#include <algorithm>

namespace {

// When an event is over: its end, else its start; an event with neither is long over.
Date endOf(const Item &event)
{
    return event.end.value_or(event.start.value_or(Date::distantPast()));
}

} // namespace

PersonPage::PersonPage(const ItemQueries &items, const PrivacyGate &privacy, const DisplayTime &time, const QString &id)
{
    std::optional<Item> found = items.item(id);
    // An unknown person and one hidden by the privacy gate both leave the page empty, so the two
    // look the same to the reader.
    if (!found || privacy.visible({*found}).isEmpty())
        return;
    person = std::move(found);

    const QList<Item> linked = items.linked(*person);
    linkedCount = linked.size();
    const Date now = time.now();
    QList<Item> comingUp;
    QList<Item> others;
    for (const Item &item : linked) {
        // An event under way still counts as coming up: a meeting from 9:00 to 10:00 stays here at
        // 9:30 and at 10:00 sharp, and after that falls under "Together before". One with no dates
        // is never coming up.
        if (item.source == Source::calendar && endOf(item) >= now)
            comingUp.append(item);
        else
            others.append(item);
    }
    // Undated events last.
    std::stable_sort(comingUp.begin(), comingUp.end(), [](const Item &a, const Item &b) {
        // Two events without a start compare as equal, which the sort requires, and the stable
        // sort keeps them in their given order.
        if (!a.start || !b.start)
            return a.start.has_value() && !b.start.has_value();
        return *a.start < *b.start;
    });
    std::stable_sort(others.begin(), others.end(), [](const Item &a, const Item &b) {
        return a.when().value_or(Date::distantPast()) > b.when().value_or(Date::distantPast());
    });

    // The earliest end is when an event first has to change sections. The list is sorted by start,
    // so its first event need not end first: with 9:00 to 17:00 and 10:00 to 11:00, the answer is
    // 11:00.
    for (const Item &event : std::as_const(comingUp)) {
        const Date end = endOf(event);
        nextMove = nextMove ? std::min(*nextMove, end) : end;
    }

    const std::optional<QString> phone = HandleLink::first(person->handles, false);
    const bool messaged = std::any_of(others.cbegin(), others.cend(), [](const Item &item) { return item.source == Source::messages; });
    std::optional<QString> messageTo = phone;
    // Without a handle from the first search, the first handle of any kind serves, but only if
    // messages with this person exist. Looking through others is enough, as comingUp holds
    // calendar items alone.
    if (!messageTo && messaged && !person->handles.isEmpty())
        messageTo = person->handles.first();
    // A handle that forms no link gives no button, rather than one that does nothing.
    if (const std::optional<QString> link = messageTo ? HandleLink::message(*messageTo) : std::nullopt)
        buttons.append(Action{Action::Kind::message, QStringLiteral("Message"), bundleID(Source::messages), link});
    const std::optional<QString> mailTo = HandleLink::first(person->handles, true);
    if (const std::optional<QString> link = mailTo ? HandleLink::mail(*mailTo) : std::nullopt)
        buttons.append(Action{Action::Kind::mail, QStringLiteral("Mail"), bundleID(Source::mail), link});
    // This button is added whatever the handles are. Its empty link is what makes run() open the
    // card.
    buttons.append(Action{Action::Kind::contacts, QStringLiteral("Open in Contacts"), bundleID(Source::contacts), std::nullopt});

    // The count is taken before the cut to comingUpRows, so it tells the full number.
    if (!comingUp.isEmpty())
        groups.append(Section{QStringLiteral("Coming up together"), bundleID(Source::calendar), comingUp.size(),
                              comingUp.mid(0, comingUpRows), true, false});
    for (const Source source : SourceInfo::allCases()) {
        if (source == Source::contacts)
            continue;
        Section section{label(source), bundleID(source), 0, {}, source == Source::calendar, source == Source::calendar};
        for (const Item &item : std::as_const(others)) {
            if (item.source != source)
                continue;
            // Counting goes on past appRows while items stops growing. As others is sorted newest
            // first, the kept items are the latest ones.
            if (++section.count <= appRows)
                section.items.append(item);
        }
        if (section.count > 0)
            groups.append(std::move(section));
    }

    if (linked.isEmpty())
        note = QStringLiteral("Nothing in your connected apps mentions ") + person->title + QStringLiteral(" yet.");
}

QString PersonPage::title() const
{
    return person ? person->title : QStringLiteral("People");
}

QString PersonPage::subtitle() const
{
    if (!person)
        return {};
    return QString::number(linkedCount) + (linkedCount == 1 ? QStringLiteral(" thing") : QStringLiteral(" things")) +
           QStringLiteral(" across your apps");
}

QString PersonPage::missing()
{
    return QStringLiteral("This person is not here.");
}

void PersonPage::run(ItemActions &actions, const Item &person, const Action &action)
{
    if (action.link)
        actions.openURL(*action.link);
    else
        actions.open(person);
}

QString PersonPage::label(Source source)
{
    switch (source) {
    // Only past events reach this label, since those still to end have their own section above.
    case Source::calendar:
        return QStringLiteral("Together before");
    case Source::messages:
        return QStringLiteral("Messages");
    case Source::mail:
        return QStringLiteral("Mail");
    case Source::calls:
        return QStringLiteral("Calls");
    default:
        return QStringLiteral("Named in ") + appName(source);
    }
}
