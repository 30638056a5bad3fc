/*
 * Works out from one item the texts and choices a detail pane shows, and passes the pane's actions
 * on to the model. content() sorts the item's source into one of five forms, and the caller then
 * asks the methods belonging to that form; text() serves both mail and the plain text form.
 * Answers are computed at each call, so those that name a day move with the clock. linked() and
 * reworded() share one helper, so an event or reminder is worded the same way by both.
 */
#include "Views/Detail/DetailPane.h"

#include "Model/Blanks.h"
#include "Model/DisplayTime.h"
#include "Model/ItemActions.h"
#include "Model/ItemQueries.h"
#include "Model/MapsLink.h"
#include "Model/When.h"

#include <QStringList>

namespace {

QString label(const Item &item)
{
    switch (item.source) {
    case Source::messages:
        return QStringLiteral("Last message");
    case Source::mail:
        return QStringLiteral("Received");
    case Source::calls:
        return QStringLiteral("Called");
    case Source::voicememos:
        return QStringLiteral("Recorded");
    case Source::podcasts:
        return QStringLiteral("Played");
    case Source::freeform:
        return QStringLiteral("Worked on");
    case Source::finder:
        // A Finder item of another kind leaves the switch and gets "Edited", like the sources not
        // named here.
        if (item.kind == QLatin1String("recent"))
            return QStringLiteral("Opened");
        break;
    default:
        break;
    }
    return QStringLiteral("Edited");
}

// The second line of a linked row. `people` is read only for a contact.
QString line(const Item &linked, Source own, Date now, const std::function<QList<ItemQueries::PersonRank>()> &people)
{
    switch (linked.source) {
    case Source::contacts: {
        QString text = QStringLiteral("Named in this ") + noun(own, 1);
        // Looks for this contact in the ranking. One that is not ranked, or has a count of 0,
        // keeps just the first part; a count of 3 adds " · 3 things across your apps".
        for (const ItemQueries::PersonRank &person : people()) {
            if (person.id != linked.id)
                continue;
            if (person.count >= 1)
                text += QStringLiteral(" · %1 %2 across your apps")
                            .arg(person.count)
                            .arg(person.count == 1 ? QStringLiteral("thing") : QStringLiteral("things"));
            break;
        }
        return text;
    }
    case Source::reminders:
        // A reminder without a due date names its container instead.
        return QStringLiteral("Reminders · ") +
               (linked.due ? QStringLiteral("due ") + When::due(linked, now) : linked.container);
    case Source::calendar:
        // The code below reads the start without a further check, so an event lacking one must
        // leave here.
        if (!linked.start)
            return QStringLiteral("Calendar · ");
        return QStringLiteral("Calendar · ") + When::day(*linked.start, now) + QLatin1Char(' ') +
               (linked.allDay ? QStringLiteral("all day") : When::time(*linked.start));
    default:
        return appName(linked.source);
    }
}

} // namespace

DetailPane::DetailPane(const Parts &parts, Item item) : parts(parts), shown(std::move(item)) {}

QString DetailPane::title() const
{
    return shown.title.isEmpty() ? QStringLiteral("Untitled") : shown.title;
}

QString DetailPane::openTitle() const
{
    if (shown.source == Source::finder)
        return QStringLiteral("Open ↗");
    return QStringLiteral("Open in ") + appName(shown.source) + QStringLiteral(" ↗");
}

QString DetailPane::closeHelp()
{
    return QStringLiteral("Close");
}

QString DetailPane::stamp() const
{
    QString text = label(shown);
    // An undated item goes straight from the label to where it lives. The three day words are put
    // in lower case because they follow the label in mid-sentence, as in "Received today at";
    // other words stay as When::day gives them.
    if (const std::optional<Date> date = shown.when()) {
        QString word = When::day(*date, parts.time.now());
        if (word == QLatin1String("Today") || word == QLatin1String("Tomorrow") || word == QLatin1String("Yesterday"))
            word = word.toLower();
        text += QLatin1Char(' ') + word + QStringLiteral(" at ") + When::time(*date);
    }
    return text + QStringLiteral(" · lives in ") + appName(shown.source) + QStringLiteral(", this is a live view");
}

DetailPane::Content DetailPane::content() const
{
    switch (shown.source) {
    case Source::calendar:
        return Content::calendar;
    case Source::messages:
        return Content::messages;
    case Source::mail:
        return Content::mail;
    case Source::calls:
        return Content::calls;
    default:
        return Content::text;
    }
}

QList<DetailPane::Bubble> DetailPane::bubbles() const
{
    static const QString you = QStringLiteral("You: ");
    QList<Bubble> bubbles;
    // "Hi", an empty line and "You: yes" give two bubbles, the second the user's own with just
    // "yes". The prefix must match exactly, the space after the colon included.
    for (const QString &piece : shown.body.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (piece.startsWith(you))
            bubbles.append(Bubble{piece.sliced(you.size()), true});
        else
            bubbles.append(Bubble{piece, false});
    }
    return bubbles;
}

bool DetailPane::mapsShown() const
{
    return MapsLink::of(shown).has_value();
}

QString DetailPane::mapsTitle()
{
    return QStringLiteral("Show in Maps");
}

QString DetailPane::mapsHelp()
{
    return QStringLiteral("Searches Maps for this place");
}

bool DetailPane::missed() const
{
    return shown.kind == QLatin1String("missed");
}

QString DetailPane::handle() const
{
    // Of several handles the first is the one called.
    return shown.handles.isEmpty() ? QString() : shown.handles.first();
}

QString DetailPane::callTitle()
{
    return QStringLiteral("Call back");
}

QString DetailPane::callHelp() const
{
    // An @ marks an email address, which FaceTime can call but a phone line cannot. An empty
    // handle would get the iPhone wording, so callers check handle() before offering the call.
    return handle().contains(QLatin1Char('@')) ? QStringLiteral("Calls with FaceTime")
                                               : QStringLiteral("Calls from your iPhone, through this Mac");
}

bool DetailPane::locked() const
{
    return content() == Content::text && shown.locked();
}

QString DetailPane::lockedNotice()
{
    return QStringLiteral("Locked in Notes. Open it there to read it.");
}

QString DetailPane::text() const
{
    const bool memo = content() == Content::text && shown.kind == QLatin1String("memo");
    // A voice memo shows its snippet even when it has a body. The form is tested along with the
    // kind, so the exception cannot reach mail, which shares this method.
    return dropTitle(shown.body.isEmpty() || memo ? shown.snippet : shown.body);
}

bool DetailPane::localFile() const
{
    // An absolute path begins with a slash, while a link begins with its scheme.
    return shown.url && shown.url->startsWith(QLatin1Char('/'));
}

QString DetailPane::dropTitle(const QString &text) const
{
    QStringList pieces = text.split(QLatin1Char('\n'));
    if (pieces.isEmpty())
        return text;
    // Only the text's first line is trimmed, not the title, and case counts. With an empty title,
    // a blank first line matches and is dropped too.
    if (Blanks::trimmed(pieces.first()) != shown.title)
        return text;
    pieces.removeFirst();
    // Trimming removes the blank lines after the title, and also white space at the very end:
    // "Plan", an empty line and "Buy milk" under the title "Plan" become "Buy milk".
    return pieces.join(QLatin1Char('\n')).trimmed();
}

QList<DetailPane::Linked> DetailPane::linked() const
{
    const Date now = parts.time.now();
    std::optional<QList<ItemQueries::PersonRank>> people;
    // Fetches the ranking at the first contact row and reuses it for the later ones; without a
    // contact among the links it is not asked for at all. The lambda refers to local variables, so
    // it must not outlive this call.
    const auto active = [&] {
        if (!people)
            people = parts.items.rankedPeople();
        return *people;
    };
    QList<Linked> rows;
    for (const Item &item : parts.items.links(shown))
        rows.append(Linked{item, line(item, shown.source, now, active)});
    return rows;
}

QString DetailPane::reworded(const Linked &row) const
{
    if (row.item.source != Source::calendar && row.item.source != Source::reminders)
        return row.line;
    // An empty ranking will do, because events and reminders do not read it. A contact's row has
    // already returned above with its old line, which this empty list would otherwise strip of its
    // count.
    return line(row.item, shown.source, parts.time.now(), [] { return QList<ItemQueries::PersonRank>(); });
}

QString DetailPane::linkedLabel()
{
    return QStringLiteral("Linked");
}

void DetailPane::open() const
{
    parts.actions.open(shown);
}

void DetailPane::showInMaps() const
{
    parts.actions.showInMaps(shown);
}

void DetailPane::call() const
{
    // Expects a handle to be there: the view makes the call button only when handle() is not
    // empty.
    parts.actions.call(handle());
}
