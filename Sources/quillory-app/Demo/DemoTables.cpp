// The demo tables of calendar, reminders, notes, stickies and documents.
#include "Demo/Demo.h"

#include "Demo/DemoDates.h"
#include "Demo/DemoNames.h"
#include "Demo/DemoRows.h"
#include "Text.h"

using namespace DemoNames;
using DemoDates::at;
using DemoDates::capped;
using DemoDates::day;

namespace {

using DemoRows::document;

// The names serve twice: work and home are also the folders of some notes below, so renaming a
// calendar here renames that folder too.
const QString family = QStringLiteral("Family"), familyColour = QStringLiteral("#34C759");
const QString work = QStringLiteral("Work"), workColour = QStringLiteral("#0A84FF");
const QString home = QStringLiteral("Home"), homeColour = QStringLiteral("#FF3B30");

// Holds references, not strings, so a Calendar may be bound only to strings that outlive it, such
// as the constants above. A temporary passed as name or colour would leave it dangling.
struct Calendar {
    const QString &name;
    const QString &colour;
};
const Calendar familyCalendar{family, familyColour};
const Calendar workCalendar{work, workColour};
const Calendar homeCalendar{home, homeColour};

// Every calendar row ends up here. The stem must be unique among the events, since the id is built
// from it alone, but it may recur in other tables: "dentist" is an event, a reminder and a sticky,
// kept apart by the prefix. Handles are the contacts' own number or address strings from
// DemoNames, which is what ties an event to a person.
Item event(const QString &stem, const QString &title, const Calendar &calendar, const QString &place, Date start, Date end,
           bool allDay, const QStringList &handles = {})
{
    return Item{.id = QStringLiteral("calendar:demo-") + stem,
                .source = Source::calendar,
                .title = title,
                .snippet = place,
                .container = calendar.name,
                .colorHex = calendar.colour,
                .start = start,
                .end = end,
                .allDay = allDay,
                .handles = handles};
}

// Takes a length instead of an end. The standup starts at 9:30 and its 900 seconds bring it to
// 9:45; the flight's 41400 seconds are eleven and a half hours, from 11:40 to 23:10. The day
// number n counts from 0, and the shelf note's "tomorrow at 10" refers to the hardware run at n =
// 1, hour 10.
Item timed(const QString &stem, const QString &title, const Calendar &calendar, const QString &place, int n, int hour,
           int minute, double seconds, const QStringList &handles = {})
{
    const Date start = at(n, hour, minute);
    return event(stem, title, calendar, place, start, start.adding(seconds), false, handles);
}

// Covers exactly one day: the end is that same day's last second, not the following midnight. Such
// a row has no place and no handles, so "Mom visiting" is tied to her by its title alone.
Item allDay(const QString &stem, const QString &title, const Calendar &calendar, int n)
{
    return event(stem, title, calendar, QString(), day(n), DemoDates::lastSecond(n), true);
}

// Plain character pointers let the lists be constexpr. They are read back as Latin-1, so a name
// with characters outside that set would come out wrong.
struct List {
    const char *name;
    const char *colour;
};
// Reminder lists are separate from calendars even where the names match: "Home" and "Work" have
// other colours here than above.
constexpr List errands{"Errands", "#0A84FF"};
constexpr List homeList{"Home", "#FF9F0A"};
constexpr List workList{"Work", "#BF5AF2"};

// A due of nullopt makes an undated reminder, and dateOnly tells a bare day from a clock time: the
// dentist row at 15:00 passes false, the rows built with day() pass true. All reminders share one
// modified date, so that field cannot put them in order.
Item reminder(const QString &stem, const QString &title, const QString &snippet, const List &list, std::optional<Date> due,
              bool dateOnly, bool done = false)
{
    return Item{.id = QStringLiteral("reminders:demo-") + stem,
                .source = Source::reminders,
                .title = title,
                .snippet = snippet,
                .container = QLatin1String(list.name),
                .colorHex = QLatin1String(list.colour),
                .due = due,
                .dueIsDateOnly = dateOnly,
                .done = done,
                .modified = day(-3)};
}

// The first non-empty line of the body, cut to 160 characters as a person counts them.
QString firstLine(const QString &body)
{
    // Only parts of zero length are skipped, so a line of spaces still counts as the first.
    // "\n\nMilk\nEggs" gives "Milk"; an empty body gives an empty list, on which first() must not
    // be called.
    const QStringList lines = body.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : Text::prefix(lines.first(), 160);
}

// The snippet is derived from the body, so the trip note shows "Tokyo first, then Kyoto for 3
// nights" without the caller repeating it. The id doubles as the address.
Item note(const QString &stem, const QString &title, const QString &folder, Date modified, const QString &body)
{
    const QString id = QStringLiteral("notes:demo-") + stem;
    return Item{.id = id,
                .source = Source::notes,
                .title = title,
                .snippet = firstLine(body),
                .container = folder,
                .url = id,
                .modified = modified,
                .body = body,
                .kind = QStringLiteral("note")};
}

// Unlike a note, a sticky gets its snippet from the caller, because it can be shorter than the
// body's first line or empty, as in the oak shelf row. The colour is chosen per row, since
// stickies have no calendar or list to take it from.
Item sticky(const QString &stem, const QString &title, const QString &snippet, const QString &colour, Date modified,
            const QString &body)
{
    return Item{.id = QStringLiteral("stickies:demo-") + stem,
                .source = Source::stickies,
                .title = title,
                .snippet = snippet,
                .container = QStringLiteral("Stickies"),
                .colorHex = colour,
                .modified = modified,
                .body = body,
                .kind = QStringLiteral("sticky")};
}

} // namespace

// The rows are not sorted by start: yesterday's haircut follows the dinner of day 0. The timed
// rows of day 0 leave gaps between them, for example the dentist until 11:00 and the call from
// 13:30, so a longer duration or a new row there can create an overlap.
QList<Item> Demo::events()
{
    return {
        allDay(QStringLiteral("bday"), samFirst + QStringLiteral("'s birthday"), familyCalendar, 0),
        timed(QStringLiteral("standup"), QStringLiteral("Standup"), workCalendar, QString(), 0, 9, 30, 900),
        timed(QStringLiteral("dentist"), QStringLiteral("Dentist"), homeCalendar, smilePlace, 0, 10, 0, 3600, {smileNumber}),
        timed(QStringLiteral("dana"), QStringLiteral("Call with ") + danaFirst, workCalendar, QString(), 0, 13, 30, 1800, {danaNumber}),
        timed(QStringLiteral("frame"), QStringLiteral("Pick up the frame"), homeCalendar, frameShop, 0, 16, 0, 1800),
        timed(QStringLiteral("dinner"), QStringLiteral("Dinner with ") + joFirst, familyCalendar, restaurant, 0, 19, 0, 5400,
              {joAddress, samAddress}),
        timed(QStringLiteral("haircut"), QStringLiteral("Haircut"), homeCalendar, QString(), -1, 16, 0, 2700),
        timed(QStringLiteral("hardware"), QStringLiteral("Hardware store run"), homeCalendar, hardwareStore, 1, 10, 0, 3600),
        timed(QStringLiteral("lunch"), QStringLiteral("Lunch with ") + mom, familyCalendar, QString(), 1, 12, 30, 3600, {momNumber}),
        timed(QStringLiteral("tokyo"), QStringLiteral("Tokyo sync"), workCalendar, QString(), 1, 17, 0, 1800, {danaNumber}),
        timed(QStringLiteral("studio"), QStringLiteral("Studio session"), workCalendar, QString(), 2, 15, 0, 10800, {samAddress}),
        timed(QStringLiteral("review"), QStringLiteral("Quarterly review"), workCalendar, QString(), 3, 11, 0, 3600, {danaNumber}),
        timed(QStringLiteral("party"), QStringLiteral("Surprise party"), familyCalendar, restaurant + QStringLiteral(", back room"), 4,
              19, 0, 10800, {alexNumber}),
        allDay(QStringLiteral("mom"), mom + QStringLiteral(" visiting"), familyCalendar, 5),
        timed(QStringLiteral("yoga"), QStringLiteral("Yoga"), homeCalendar, QString(), 6, 8, 0, 3600),
        timed(QStringLiteral("flight"), QStringLiteral("Flight to Tokyo"), familyCalendar, airport, 9, 11, 40, 41400),
        allDay(QStringLiteral("kyoto"), QStringLiteral("Kyoto"), familyCalendar, 11),
    };
}

// Between them the rows show the states a reminder can be in: past due and still open (books, day
// -1), past due but done (yuzu, day -2), due at a clock time, due on a day, and undated. Keep one
// of each when changing the list.
QList<Item> Demo::reminders()
{
    return {
        reminder(QStringLiteral("books"), QStringLiteral("Return library books"), QString(), errands, day(-1), true),
        reminder(QStringLiteral("plugs"), QStringLiteral("Buy wall plugs"), QString(), homeList, day(0), true),
        reminder(QStringLiteral("dentist"), QStringLiteral("Call the dentist back"), QStringLiteral("Ask about moving the cleaning"),
                 homeList, at(0, 15, 0), false),
        reminder(QStringLiteral("invoice"), QStringLiteral("Send the invoice"), QString(), workList, day(2), true),
        reminder(QStringLiteral("frame"), QStringLiteral("Pick up the frame Saturday"), QString(), errands, day(4), true),
        reminder(QStringLiteral("passport"), QStringLiteral("Renew passport photos"), QString(), errands, day(8), true),
        reminder(QStringLiteral("plants"), QStringLiteral("Water the plants"), QString(), homeList, std::nullopt, true),
        reminder(QStringLiteral("flights"), QStringLiteral("Book flights"), QString(), errands, std::nullopt, true),
        reminder(QStringLiteral("yuzu"), QStringLiteral("Order the yuzu thing"), QString(), errands, day(-2), true, true),
    };
}

QList<Item> Demo::notes()
{
    // A clock time on day 0 may still lie ahead when the demo runs early in the day, and the shelf
    // note's passes through capped; the notes of earlier days use at directly. Names are spliced
    // into the bodies from DemoNames, so "Ask " and samFirst read "Ask Sam to bring the long
    // level."
    QList<Item> notes{
        note(QStringLiteral("shelf"), QStringLiteral("Kitchen shelf measurements"), home, capped(at(0, 14, 10), 1200),
             QStringLiteral("Left wall 182 cm, right wall 146 cm; brackets every 40 cm.\n"
                            "Oak boards: two at 180 cm and one at 144 cm, 25 mm thick.\n"
                            "Eight matte black brackets.\n"
                            "Wall plugs for the plaster side.\n"
                            "Ask ") +
                 samFirst + QStringLiteral(" to bring the long level.\nHardware store run tomorrow at 10.")),
        note(QStringLiteral("curry"), mom + QStringLiteral("'s curry"), QStringLiteral("Recipes"), at(-5, 19, 20),
             QStringLiteral("Brown the onions slowly, add the roux off the heat, then a grated apple at the very end.")),
        note(QStringLiteral("trip"), QStringLiteral("Japan trip"), QStringLiteral("Travel"), at(-2, 21, 5),
             QStringLiteral("Tokyo first, then Kyoto for 3 nights\nRyokan near Arashiyama\n7-day JR pass\nBook the flight seats")),
        note(QStringLiteral("setlist"), QStringLiteral("Studio session setlist"), work, at(-1, 23, 40),
             QStringLiteral("Open with Low Tide, ") + samFirst + QStringLiteral(" on keys\nKeep the bridge short this time")),
        note(QStringLiteral("books"), QStringLiteral("Books to read"), QStringLiteral("Notes"), at(-9, 8, 15),
             QStringLiteral("The Salt Road\nQuiet Harbors\nPaper Lanterns")),
        note(QStringLiteral("toast"), QStringLiteral("Toast ideas"), home, at(-3, 22, 30),
             QStringLiteral("The first road trip\nThe burnt lasagna\nHow ") + joFirst + QStringLiteral(" said yes in the rain")),
        note(QStringLiteral("party"), QStringLiteral("Surprise party plan"), home, at(-6, 20, 0),
             restaurant + QStringLiteral(" back room, 14 people, ") + alexFirst + QStringLiteral(" books the cake")),
        note(QStringLiteral("rings"), QStringLiteral("Ring sizes"), QStringLiteral("Notes"), at(-21, 9, 0), QStringLiteral("Mine 7, hers 6.")),
    };
    // The empty body leaves the snippet empty and note() sets the ordinary kind, so both are
    // overwritten afterwards. That is why this row is built apart from the list and appended last.
    Item locked = note(QStringLiteral("passport"), QStringLiteral("Passport scan"), QStringLiteral("Personal"), at(-40, 10, 0), QString());
    locked.snippet = QStringLiteral("Locked");
    locked.kind = Item::lockedKind;
    notes.append(locked);
    return notes;
}

QList<Item> Demo::stickies()
{
    // Two rows share this colour; the shelf sticky differs on purpose of its own literal.
    const QString yellow = QStringLiteral("#FFD60A");
    return {
        sticky(QStringLiteral("dentist"), QStringLiteral("Call the dentist back"), QStringLiteral("Thursday after 3."), yellow,
               capped(at(0, 11, 48), 3000), QStringLiteral("Thursday after 3. Ask to move the cleaning to December.")),
        sticky(QStringLiteral("groceries"), QStringLiteral("Groceries"), QStringLiteral("Eggs, yuzu, rice"), yellow, at(-1, 18, 30),
               QStringLiteral("Eggs, yuzu, rice, a bottle of soy sauce, onions")),
        sticky(QStringLiteral("shelf"), QStringLiteral("Shelf in oak, not pine"), QString(), QStringLiteral("#64D2FF"), at(-4, 9, 10),
               QStringLiteral("Pine bends under books.")),
    };
}

QList<Item> Demo::textedit()
{
    // The snippet names the file type, so it has to agree with the extension in the name: rich
    // goes with .rtf, plain with .txt. The name is also used for the address, as in "/demo/Packing
    // list.txt".
    const QString rich = QStringLiteral("Rich text document"), plain = QStringLiteral("Plain text document");
    const QString documents = QStringLiteral("Documents");
    return {
        document(Source::textedit, QStringLiteral("toast"), QStringLiteral("Toast for ") + samFirst + QStringLiteral(" and ") + joFirst +
                     QStringLiteral(".rtf"),
                 rich, documents, capped(at(0, 9, 5), 14400),
                 QStringLiteral("Ten years ago two people met at a bus stop in the rain. Neither had an umbrella.")),
        document(Source::textedit, QStringLiteral("packing"), QStringLiteral("Packing list.txt"), plain,
                 QStringLiteral("TextEdit in iCloud"), at(-7, 20, 0), QStringLiteral("Adapters\nRain jacket\nJR pass printout")),
        document(Source::textedit, QStringLiteral("offer"), QStringLiteral("offer-letter-notes.txt"), plain, documents, at(-26, 15, 0),
                 QStringLiteral("Can the start date move?")),
    };
}

QList<Item> Demo::pages()
{
    // Pages rows carry no body, so document() falls back to its empty default and only name,
    // snippet and container hold text.
    const QString snippet = QStringLiteral("Pages document"), container = QStringLiteral("Pages in iCloud");
    QList<Item> rows{
        document(Source::pages, QStringLiteral("proposal"), studio + QStringLiteral(" proposal.pages"), snippet, container, at(-2, 16, 40)),
        document(Source::pages, QStringLiteral("program"), QStringLiteral("Wedding program.pages"), snippet, container, at(-12, 11, 0)),
    };
    // One afternoon's run of files of one app and folder, which the Stream stacks.
    struct Run {
        const char *name;
        int hour;
        int minute;
    };
    // Listed newest first, from 17:40 down to 13:10, all on day -1. Snippet and container are
    // those of the two rows above, whose dates lie on earlier days.
    static constexpr Run run[]{{"API notes", 17, 40},      {"Release notes 2.1", 17, 5}, {"Build checklist", 16, 20},
                               {"Schema sketch", 15, 45},  {"Onboarding copy", 14, 30},  {"Test plan", 13, 10}};
    // The position becomes part of the id: "Schema sketch" is fourth and gets the stem "run-3".
    // Inserting a file before it would shift that id and those after it, so new ones belong at the
    // end if ids are to stay the same.
    int i = 0;
    for (const Run &file : run)
        rows.append(document(Source::pages, QStringLiteral("run-") + QString::number(i++), QLatin1String(file.name) + QStringLiteral(".pages"),
                             snippet, container, at(-1, file.hour, file.minute)));
    return rows;
}

// The stem "trip" is also that of a note; the source at the front of the id keeps the two
// distinct.
QList<Item> Demo::numbers()
{
    const QString snippet = QStringLiteral("Numbers spreadsheet"), container = QStringLiteral("Numbers in iCloud");
    return {
        document(Source::numbers, QStringLiteral("budget"), QStringLiteral("Kitchen budget.numbers"), snippet, container, at(-1, 21, 15)),
        document(Source::numbers, QStringLiteral("trip"), QStringLiteral("Japan trip costs.numbers"), snippet, container, at(-8, 22, 0)),
    };
}

// The braces make a list of one row, so this table has the same shape as the others.
QList<Item> Demo::preview()
{
    return {document(Source::preview, QStringLiteral("lease"), QStringLiteral("Lease renewal.pdf"), QStringLiteral("PDF document"),
                     QStringLiteral("Downloads"), at(-4, 14, 0))};
}
