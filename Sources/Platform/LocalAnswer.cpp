/*
 * Turns the text a tool returned into a short English paragraph, line by line. from passes each
 * line to read, which parses an item into a Said for sentence to word; other lines are tried as
 * counts, as a list of other names or, for the day tool, as day headings. The tools' wording is
 * matched literally, so a change to what they print needs the same change in the patterns here.
 * When neither an item nor a day heading is found, withoutItems decides from the first line alone
 * what the user reads.
 */
#include "LocalAnswer.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <optional>

const QString LocalAnswer::nothing = QStringLiteral("I couldn't find anything about that in your apps.");
const QString LocalAnswer::cardShown = QStringLiteral("It's ready to add: nothing is saved until you tap Add.");

namespace {

// At most this many items are named; the rest are counted.
constexpr int named = 5;

// One item as a tool wrote it.
struct Said {
    // read picks the kind from the words before the title. It also decides what a quote means:
    // sentence words it as the place of an event but as the note of a reminder.
    enum class Kind { chat, group, email, contact, event, reminder, note, sticky, other };
    Kind kind = Kind::other;
    // other: the item's app.
    QString label;
    QString title;
    // A start, a last change or a chat's last message, as written: "Today 10:00 AM to 11:00 AM".
    QString when;
    bool allDay = false;
    QString due;
    // None when the line says neither “done” nor “not done”; a reminder is then worded as not
    // done.
    std::optional<bool> done;
    // The calendar, list or folder.
    QString place;
    bool unread = false;
    // A snippet or a body; a chat's lines as written.
    QString quote;
    // An email's sender.
    QString from;
};

// The title of a text that begins with it between quotation marks, and what follows. A title may
// hold a closing mark of its own: the title ends at the mark that a clause or the end follows.
std::pair<QString, QString> quoted(const QString &text)
{
    // The search starts at 1 to pass the opening mark. In “The “big” day”, Today the mark after
    // big is followed by another word and is skipped; the one after day is followed by a comma and
    // a space, so the title is The “big” day and the rest is the comma and Today.
    for (qsizetype at = text.indexOf(u'”', 1); at >= 0; at = text.indexOf(u'”', at + 1)) {
        const QString after = text.mid(at + 1);
        if (after.isEmpty() || after.startsWith(QLatin1String(", ")) || after.startsWith(QStringLiteral(": “")))
            return {text.mid(1, at - 1), after};
    }
    // No mark qualifies, for instance when the closing one is absent: all after the opening mark
    // becomes the title, with no clauses left.
    return {text.mid(1), QString()};
}

// The clauses after an item's title: ", Today 10:00 AM, due …, not done, in Home, unread: “…”".
void readClauses(QString rest, Said &said)
{
    // The quotation is cut off first because its text may hold commas, which the split below would
    // take for clauses. The 3 skips the colon, the space and the opening mark; the 4 also drops
    // the closing one. From , unread: “Hi, Bo” the quote is Hi, Bo and the clause unread is left.
    const qsizetype colon = rest.indexOf(QStringLiteral(": “"));
    if (colon >= 0 && rest.endsWith(u'”')) {
        said.quote = rest.mid(colon + 3, rest.size() - colon - 4);
        rest.truncate(colon);
    }
    // The fixed wordings are tested first; a clause that fits none of them is taken as the time,
    // and only the first such clause counts.
    for (const QString &clause : rest.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (clause == QLatin1String("all day"))
            said.allDay = true;
        else if (clause.startsWith(QLatin1String("due ")))
            said.due = clause.mid(4);
        else if (clause == QLatin1String("done") || clause == QLatin1String("not done"))
            said.done = clause == QLatin1String("done");
        else if (clause == QLatin1String("unread"))
            said.unread = true;
        else if (clause.startsWith(QLatin1String("in ")))
            said.place = clause.mid(3);
        else if (clause.startsWith(QLatin1String("last message ")))
            said.when = clause.mid(13);
        else if (said.when.isEmpty())
            said.when = clause;
    }
}

// An item line without its number, or none for any other line.
std::optional<Said> read(const QString &line)
{
    static const QRegularExpression number(QStringLiteral("^#\\d+ "));
    const QRegularExpressionMatch numbered = number.match(line);
    if (!numbered.hasMatch())
        return std::nullopt;
    const QString text = line.mid(numbered.capturedLength());
    Said said;
    // Chats are tried before the search for a quoted title, because their titles have no quotation
    // marks while their messages may hold some.
    for (const auto &[lead, kind] : {std::pair(QStringLiteral("Chat with "), Said::Kind::chat),
                                     std::pair(QStringLiteral("Group chat "), Said::Kind::group)}) {
        if (!text.startsWith(lead))
            continue;
        said.kind = kind;
        // Names hold neither ", " nor ": ", so the first of them ends the head.
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        const QString head = colon < 0 ? text : text.left(colon);
        said.quote = colon < 0 ? QString() : text.mid(colon + 2);
        const qsizetype comma = head.indexOf(QStringLiteral(", "));
        // A length of -1 takes the rest of the head. “Chat with Ana, unread: Hi” gives the title
        // Ana, the quote Hi and the clause unread.
        said.title = head.mid(lead.size(), comma < 0 ? -1 : comma - lead.size());
        if (comma >= 0)
            readClauses(head.mid(comma), said);
        return said;
    }
    if (text.startsWith(QLatin1String("Contact "))) {
        said.kind = Said::Kind::contact;
        // A contact's name has no quotation marks either, so it ends at the first comma and space
        // or at the start of a quotation, whichever comes first; with neither, it is the rest of
        // the line.
        static const QRegularExpression end(QStringLiteral(", |: “"));
        const QRegularExpressionMatch cut = end.match(text, 8);
        said.title = text.mid(8, cut.hasMatch() ? cut.capturedStart() - 8 : -1);
        if (cut.hasMatch())
            readClauses(text.mid(cut.capturedStart()), said);
        return said;
    }
    // A numbered line without a quoted title is not an item; from then tries it against its other
    // patterns.
    const qsizetype open = text.indexOf(QStringLiteral(" “"));
    if (open < 0)
        return std::nullopt;
    said.label = text.left(open);
    if (said.label == QLatin1String("Email") || said.label.startsWith(QLatin1String("Email from "))) {
        said.kind = Said::Kind::email;
        // “Email from ” has 11 characters. A bare “Email” is shorter, so from stays empty and
        // sentence says “Someone”.
        said.from = said.label.mid(11);
    } else if (said.label == QLatin1String("Event")) {
        said.kind = Said::Kind::event;
    } else if (said.label == QLatin1String("Reminder")) {
        said.kind = Said::Kind::reminder;
    } else if (said.label == QLatin1String("Note")) {
        said.kind = Said::Kind::note;
    } else if (said.label == QLatin1String("Sticky")) {
        said.kind = Said::Kind::sticky;
    }
    const auto [title, rest] = quoted(text.mid(open + 1));
    said.title = title;
    readClauses(rest, said);
    return said;
}

// Whether the day is one that a sentence writes in lower case and without “on”. The match is
// exact, so callers strip the time or date after it first.
bool relative(const QString &day)
{
    return day == QLatin1String("Today") || day == QLatin1String("Tomorrow") || day == QLatin1String("Yesterday");
}

// A day and time as a sentence says it: "Today 10:00 AM to 11:00 AM" is "today from 10:00 AM to
// 11:00 AM", "Friday 9:00 AM" is "on Friday at 9:00 AM".
QString spoken(const QString &when, bool allDay = false)
{
    // The time is matched as short as possible, so the first “ to ” after it starts the end. A
    // time needs two digits after a colon or a dot; “Jan 5” has none, does not match and is spoken
    // as a day alone, “on Jan 5”.
    static const QRegularExpression timed(QStringLiteral("^(.+?)[ \\x{00A0}](\\d{1,2}[:.]\\d\\d.*?)(?: to (.+))?$"));
    QString day = when;
    QString time;
    QString end;
    if (const QRegularExpressionMatch match = timed.match(when); match.hasMatch()) {
        day = match.captured(1);
        time = match.captured(2);
        end = match.captured(3);
    }
    QString text = relative(day) ? day.toLower() : QStringLiteral("on ") + day;
    if (allDay)
        return QStringLiteral("all day ") + text;
    if (!time.isEmpty())
        text += end.isEmpty() ? QStringLiteral(" at ") + time : QStringLiteral(" from ") + time + QStringLiteral(" to ") + end;
    return text;
}

QString be(const QString &when)
{
    return when.startsWith(QLatin1String("Yesterday")) ? QStringLiteral("was") : QStringLiteral("is");
}

QString inQuotes(const QString &text)
{
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// The sentence with its full stop, unless a quotation ends it with one of its own.
QString ended(const QString &text)
{
    static const QRegularExpression closed(QStringLiteral("[.?!]”$"));
    return closed.match(text).hasMatch() ? text : text + QLatin1Char('.');
}

// What one item is, when and where, in a sentence or two.
QString sentence(const Said &said)
{
    const QString title = inQuotes(said.title);
    switch (said.kind) {
    // An event “Dentist” with Today 10:00 AM to 11:00 AM, in Home becomes: “Dentist” is today from
    // 10:00 AM to 11:00 AM, on your Home calendar.
    case Said::Kind::event: {
        QString text = title + QLatin1Char(' ') + be(said.when) + QLatin1Char(' ') + spoken(said.when, said.allDay);
        if (!said.quote.isEmpty())
            text += QStringLiteral(" at ") + said.quote;
        if (!said.place.isEmpty())
            text += QStringLiteral(", on your ") + said.place + QStringLiteral(" calendar");
        return text + QLatin1Char('.');
    }
    case Said::Kind::reminder: {
        QString text = QStringLiteral("Your reminder ") + title;
        const bool done = said.done.value_or(false);
        if (!said.due.isEmpty())
            text += QLatin1Char(' ') + be(said.due) + QStringLiteral(" due ") + spoken(said.due) +
                    (done ? QStringLiteral(" and is done") : QStringLiteral(" and isn't done yet"));
        else
            text += done ? QStringLiteral(" is done") : QStringLiteral(" isn't done yet");
        text += QLatin1Char('.');
        if (!said.place.isEmpty())
            text += QStringLiteral(" It's on your ") + said.place + QStringLiteral(" list.");
        if (!said.quote.isEmpty())
            text += ended(QStringLiteral(" Its note says ") + inQuotes(said.quote));
        return text;
    }
    case Said::Kind::email: {
        QString text = (said.from.isEmpty() ? QStringLiteral("Someone") : said.from) + QStringLiteral(" emailed you ") + title;
        if (!said.when.isEmpty())
            text += QLatin1Char(' ') + spoken(said.when);
        if (said.unread)
            text += QStringLiteral(", still unread");
        text += QLatin1Char('.');
        if (!said.quote.isEmpty())
            text += ended(QStringLiteral(" It says ") + inQuotes(said.quote));
        return text;
    }
    case Said::Kind::chat:
    case Said::Kind::group: {
        const QString chat = (said.kind == Said::Kind::group ? QStringLiteral("the group chat ") : QStringLiteral("your chat with ")) +
                             said.title;
        QString text;
        if (said.quote.isEmpty()) {
            text = QStringLiteral("There's ") + chat;
            if (!said.when.isEmpty())
                text += QStringLiteral(", last message ") + spoken(said.when);
        } else {
            text = QStringLiteral("In ") + chat;
            if (!said.when.isEmpty())
                text += QStringLiteral(" (last message ") + spoken(said.when) + QLatin1Char(')');
            text += QStringLiteral(", ") + said.quote;
        }
        text = ended(text);
        if (said.unread)
            text += QStringLiteral(" It's unread.");
        return text;
    }
    case Said::Kind::contact: {
        QString text = said.title + QStringLiteral(" is in your contacts");
        if (!said.quote.isEmpty())
            text += QStringLiteral(": ") + said.quote;
        return text + QLatin1Char('.');
    }
    // These three share the wording after the switch and differ there in the noun; the kinds above
    // have returned already.
    case Said::Kind::note:
    case Said::Kind::sticky:
    case Said::Kind::other: break;
    }
    const QString noun = said.kind == Said::Kind::note     ? QStringLiteral("note")
                       : said.kind == Said::Kind::sticky ? QStringLiteral("sticky note")
                                                         : said.label + QStringLiteral(" item");
    const QString where = said.place.isEmpty() ? QString() : QStringLiteral(" in ") + said.place;
    QString text;
    if (!said.quote.isEmpty()) {
        text = ended(QStringLiteral("Your ") + noun + QLatin1Char(' ') + title + where + QStringLiteral(" says ") + inQuotes(said.quote));
        if (!said.when.isEmpty())
            text += QStringLiteral(" It was last changed ") + spoken(said.when) + QLatin1Char('.');
    } else {
        text = QStringLiteral("You have a ") + noun + QLatin1Char(' ') + title + where;
        if (!said.when.isEmpty())
            text += QStringLiteral(", last changed ") + spoken(said.when);
        text += QLatin1Char('.');
    }
    if (said.unread)
        text += QStringLiteral(" It's unread.");
    return text;
}

// An answer may begin with a name as the tool wrote it, such as an email's sender. Only the first
// character of the whole answer changes, and an opening quotation mark stays as it is.
QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A day heading of the day tool, "Today, Jan 5:", as the day a sentence names: "today, Jan 5".
QString dayOf(const QString &heading)
{
    // Drops the closing colon, so the caller must pass a line that ends in one. “Friday, Jan 9:”
    // becomes “on Friday, Jan 9”.
    const QString day = heading.chopped(1);
    const qsizetype comma = day.indexOf(QStringLiteral(", "));
    const QString word = comma < 0 ? day : day.left(comma);
    return relative(word) ? word.toLower() + day.mid(word.size()) : QStringLiteral("on ") + day;
}

// What the tool said when it listed no item: a refusal or a reason the user may read, else
// nothing found. Its words to the model (how to go on, what to give) stay out.
QString withoutItems(const QString &output)
{
    const QString first = output.trimmed().section(QLatin1Char('\n'), 0, 0);
    // Tested before the pattern below, which would match the word “Nothing” and replace this more
    // exact answer with the general one.
    if (first.startsWith(QLatin1String("Nothing unread in ")))
        return first;
    static const QRegularExpression toTheModel(QStringLiteral("^(Nothing|No one|There is no item|That item isn't|Give |Name one app)"));
    if (first.isEmpty() || toTheModel.match(first).hasMatch())
        return LocalAnswer::nothing;
    return first;
}

} // namespace

QString LocalAnswer::from(const QString &tool, const QString &output)
{
    if (tool == QLatin1String("add")) {
        if (output.startsWith(QLatin1String("Card shown")))
            return cardShown;
        // The app is not connected: the user may read why. Anything else was said to the model.
        return output.contains(QLatin1String("isn't connected")) ? output.trimmed()
                                                                   : QStringLiteral("I couldn't make a card for that.");
    }
    static const QRegularExpression more(QStringLiteral("^\\((\\d+) more not shown\\)$"));
    static const QRegularExpression unreadIn(QStringLiteral("^(\\d+) unread in (.+):$"));
    static const QRegularExpression unreadOf(QStringLiteral("^(\\d+) of these unread:$"));
    QStringList sentences;
    int items = 0;
    int left = 0;
    bool days = false;
    QString day;
    // A heading sets this to false and the next item sets it back, so closeDay reports only a day
    // under which no item was read.
    bool dayHasItems = true;
    const auto closeDay = [&] {
        if (!day.isEmpty() && !dayHasItems)
            sentences << QStringLiteral("Nothing is on ") + day + QLatin1Char('.');
    };
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const std::optional<Said> said = read(line)) {
            dayHasItems = true;
            // Items past the fifth are added to the tool's own number of items not shown: seven
            // items and “(3 more not shown)” make 2 + 3, worded as “There are 5 more.”
            if (++items <= named)
                sentences << sentence(*said);
            else
                ++left;
        } else if (const QRegularExpressionMatch match = more.match(line); match.hasMatch()) {
            left += match.captured(1).toInt();
        } else if (const QRegularExpressionMatch match = unreadIn.match(line); match.hasMatch()) {
            sentences << QStringLiteral("You have ") + match.captured(1) + QStringLiteral(" unread in ") + match.captured(2) +
                             QLatin1Char('.');
        } else if (const QRegularExpressionMatch match = unreadOf.match(line); match.hasMatch()) {
            sentences << match.captured(1) + (match.captured(1) == QLatin1String("1") ? QStringLiteral(" of them is unread.")
                                                                                      : QStringLiteral(" of them are unread."));
        } else if (line.startsWith(QLatin1String("Also named like that: "))) {
            sentences << QStringLiteral("Others by that name: ") + line.mid(22) + QLatin1Char('.');
        } else if (tool == QLatin1String("day") && line.endsWith(QLatin1Char(':'))) {
            // A new heading ends the day before it, which is reported here if it was empty. The
            // last day has no heading after it, so it is closed after the loop.
            closeDay();
            days = true;
            day = dayOf(line);
            dayHasItems = false;
        }
    }
    closeDay();
    // A heading without items is an answer in itself, since closeDay has said that nothing is on
    // that day. With neither, the sentences gathered so far are dropped for what withoutItems
    // returns.
    if (items == 0 && !days)
        return withoutItems(output);
    if (left > 0)
        sentences << (left == 1 ? QStringLiteral("There is 1 more.") : QStringLiteral("There are %1 more.").arg(left));
    return capitalized(sentences.join(QLatin1Char(' ')));
}
