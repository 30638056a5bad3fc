// Items as the model reads them, dates as it reads them, and which items go with an answer.
#include "Model/Ask/AskBox.h"

#include "Index/Index.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskDesk.h"
#include "Model/Ask/AskText.h"
#include "Model/Ask/AskTexts.h"
#include "Model/DisplayTime.h"
#include "Model/When.h"
#include "Text.h"

#include <QRegularExpression>

#include <functional>

namespace {

QString dayAndTime(Date date, Date now)
{
    return When::day(date, now) + QLatin1Char(' ') + When::time(date);
}

// The speaker and text of a chat line.
std::pair<QString, QString> chatLine(const QString &line, bool group, const QString &title)
{
    // Tested before the group case, so the user's own lines read "you" in group chats as well. The
    // 5 is the length of "You: ".
    if (line.startsWith(QLatin1String("You: ")))
        return {QStringLiteral("you"), line.mid(5)};
    if (group) {
        // Splits at the first colon and space, so later ones stay in the message: "Ann: bring:
        // milk" gives "Ann" and "bring: milk". A group line without one has no speaker to name.
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0)
            return {QStringLiteral("someone"), line};
        return {line.left(colon), line.mid(colon + 2)};
    }
    return {title, line};
}

// Retells the end of a chat as who asked, said or replied. In a chat titled Ann, the lines "You:
// Lunch?" and "Sure" become: you asked “Lunch?”, then Ann replied “Sure”.
QString chatText(const Item &item, const QString &title, Date now)
{
    const bool group = item.kind == QLatin1String("group");
    QString text = (group ? QStringLiteral("Group chat ") : QStringLiteral("Chat with ")) + title;
    if (item.modified)
        text += QStringLiteral(", last message ") + dayAndTime(*item.modified, now);
    if (item.unread)
        text += QStringLiteral(", unread");
    QStringList lines = AskText::lines(item.body);
    // Keeps the last four non-empty lines: six lines start at index 2. The lower bound of 0 covers
    // chats with fewer than four.
    lines = lines.mid(std::max<qsizetype>(0, lines.size() - 4));
    QStringList said;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto [speaker, words] = chatLine(lines[i], group, title);
        QString verb = QStringLiteral("said");
        if (words.endsWith(QLatin1Char('?'))) {
            verb = QStringLiteral("asked");
        } else if (i > 0) {
            // "Replied" needs a question on the line before from a different speaker; someone
            // following up their own question just "said" it. The first line kept has no line
            // before it here, even if an earlier one was cut off.
            const auto [before, beforeWords] = chatLine(lines[i - 1], group, title);
            if (beforeWords.endsWith(QLatin1Char('?')))
                verb = before == speaker ? QStringLiteral("said") : QStringLiteral("replied");
        }
        said << speaker + QLatin1Char(' ') + verb + QStringLiteral(" “") + AskText::cut(words, 100) + QStringLiteral("”");
    }
    if (!said.isEmpty())
        text += QStringLiteral(": ") + said.join(QStringLiteral(", then "));
    return text;
}

// For mail, the snippet is written as the sender, and the quoted text comes from the body.
QString mailText(const Item &item, const QString &title, Date now)
{
    QString text = QStringLiteral("Email");
    if (!item.snippet.isEmpty())
        text += QStringLiteral(" from ") + item.snippet;
    text += QStringLiteral(" “") + title + QStringLiteral("”");
    if (item.modified)
        text += QStringLiteral(", ") + dayAndTime(*item.modified, now);
    if (item.unread)
        text += QStringLiteral(", unread");
    // Line breaks are flattened because lines() puts one item on each line, and a break inside an
    // item would look like the start of another.
    const QString body = QString(item.body).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
    if (!body.isEmpty())
        text += QStringLiteral(": “") + AskText::cut(body, 100) + QStringLiteral("”");
    return text;
}

// Builds one phrase from whichever fields are set, in a fixed order: kind and title, times, done
// state, container, unread mark, snippet.
QString otherText(const Item &item, const QString &title, Date now)
{
    QString text;
    if (item.source == Source::contacts) {
        text = QStringLiteral("Contact ") + title;
    } else {
        // The app's name is the default word; the four cases replace it with the word for a single
        // entry. A source added later gets its app name without a change here.
        QString word = appName(item.source);
        switch (item.source) {
        case Source::calendar: word = QStringLiteral("Event"); break;
        case Source::reminders: word = QStringLiteral("Reminder"); break;
        case Source::notes: word = QStringLiteral("Note"); break;
        case Source::stickies: word = QStringLiteral("Sticky"); break;
        default: break;
        }
        text = word + QStringLiteral(" “") + title + QStringLiteral("”");
    }
    if (item.start) {
        // An all-day item gets a day but no clock time, and its end is not written. Its start
        // passes through When::floating first, as a date-only due does below.
        if (item.allDay) {
            text += QStringLiteral(", ") + When::day(When::floating(*item.start), now) + QStringLiteral(", all day");
        } else {
            text += QStringLiteral(", ") + dayAndTime(*item.start, now);
            if (item.end)
                text += QStringLiteral(" to ") + When::time(*item.end);
        }
    }
    if (item.due)
        text += QStringLiteral(", due ") + (item.dueIsDateOnly ? When::day(When::floating(*item.due), now) : dayAndTime(*item.due, now));
    if (item.source == Source::reminders)
        text += item.done ? QStringLiteral(", done") : QStringLiteral(", not done");
    if (!item.container.isEmpty())
        text += AskTexts::inContainer + item.container;
    if (!item.start && !item.due && item.modified)
        text += QStringLiteral(", ") + dayAndTime(*item.modified, now);
    if (item.unread)
        text += QStringLiteral(", unread");
    // Breaks become slashes to keep the item on one line. A snippet that only repeats the title is
    // left out.
    const QString snippet = QString(item.snippet).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    if (!snippet.isEmpty() && snippet != title)
        text += QStringLiteral(": “") + AskText::cut(snippet, 100) + QStringLiteral("”");
    return text;
}

// Whether the message text of one body line is among the quoted texts.
bool quotedLine(const Item &item, const QString &line, const QSet<QString> &quoted)
{
    QString message = line;
    // A group line is taken as speaker and message only if the colons give exactly two non-empty
    // pieces: "Ann: See you" yields "See you" after trimming. "You: at 5:30" gives three pieces
    // and so still reaches the next branch, which strips the prefix.
    const QStringList pieces = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (item.kind == QLatin1String("group") && pieces.size() == 2) {
        message = pieces[1];
        static const QRegularExpression blanks(QStringLiteral("^[ \\t]+|[ \\t]+$"));
        message.remove(blanks);
    } else if (line.startsWith(QLatin1String("You: "))) {
        message = line.mid(5);
    }
    // Very short messages such as "ok" are not matched, since many chats would hold them. The
    // quoted set is already lowercase, so the message must be lowered too.
    return Text::length(message) >= 4 && quoted.contains(AskText::lower(message));
}

// Decides whether an answer seems to speak of an item, trying the title, then the opening of its
// text, then tests that depend on the source. The answer and its words must come in lowercase,
// because only the item's side is lowered here.
bool mentioned(const Item &item, const QString &answer, const QSet<QString> &answerWords)
{
    const QString title = AskText::lower(item.title);
    if (Text::length(title) >= 3 && answer.contains(title))
        return true;
    // Compares just the opening 24 characters, so an answer that quotes the start of a long text
    // still matches. Texts under 13 characters are skipped as too common to tell items apart.
    for (const QString *text : {&item.snippet, &item.body}) {
        if (Text::length(*text) >= 13 && answer.contains(AskText::lower(Text::prefix(*text, 24))))
            return true;
    }
    // For these sources one word of the title is enough, so "Ann Lee" matches an answer that says
    // only "Lee". "And" is excluded because it can join names in a title. The result is final, so
    // the time and share tests below do not run for them.
    if (item.source == Source::messages || item.source == Source::contacts || item.source == Source::calls) {
        const QStringList words = AskText::words(title);
        return std::any_of(words.cbegin(), words.cend(), [&](const QString &word) {
            return Text::length(word) >= 2 && word != QLatin1String("and") && answerWords.contains(word);
        });
    }
    // Subjects share too many ordinary words for the looser tests, so mail counts only through the
    // title or opening text above.
    if (item.source == Source::mail)
        return false;
    if (item.start && !item.allDay) {
        const QString time = AskText::lower(When::time(*item.start));
        // The lookbehind keeps 1:30 from matching inside 11:30, and the quoting takes the time
        // literally. One match is enough, hence the limit.
        const auto found = AskText::search(QStringLiteral("(?<![0-9])\\Q") + time + QStringLiteral("\\E"), answer, false, 1);
        if (found && !found->isEmpty())
            return true;
    }
    static const QSet<QString> plain{QStringLiteral("the"),  QStringLiteral("and"), QStringLiteral("for"),
                                     QStringLiteral("with"), QStringLiteral("from"), QStringLiteral("your"),
                                     QStringLiteral("you"),  QStringLiteral("this"), QStringLiteral("that")};
    QStringList significant = AskText::words(title);
    significant.removeIf([](const QString &word) { return Text::length(word) < 3 || plain.contains(word); });
    // With no significant word left there is nothing to compare, and the share below would divide
    // by zero.
    if (significant.isEmpty())
        return false;
    const qsizetype present =
        std::count_if(significant.cbegin(), significant.cend(), [&](const QString &word) { return answerWords.contains(word); });
    // For the title "Garden project review", two of three words give 0.67 and match; one gives
    // 0.33 and does not.
    return double(present) / double(significant.size()) >= 0.6;
}

} // namespace

// Writes one item for the model under a number that stays the same whenever the item comes up
// again. The number is the item's position in seenItems plus one, so reordering or removing
// entries there would make numbers the model already holds point elsewhere.
QString AskBox::line(const Item &item, const QUuid &turn)
{
    qsizetype number = 0;
    for (qsizetype i = 0; i < seenItems.size(); ++i) {
        if (seenItems[i].id == item.id) {
            number = i + 1;
            break;
        }
    }
    if (number == 0) {
        seenItems.append(item);
        number = seenItems.size();
    }
    // The turn keeps its own list without duplicates, apart from the numbering; shown() later
    // picks from it.
    update(turn, [&](Turn &each) {
        if (std::none_of(each.items.cbegin(), each.items.cend(), [&](const Item &held) { return held.id == item.id; }))
            each.items.append(item);
    });
    const QString title = item.title.isEmpty() ? AskTexts::untitled : item.title;
    const Date now = Date::now();
    QString text;
    if (item.source == Source::messages)
        text = chatText(item, title, now);
    else if (item.source == Source::mail)
        text = mailText(item, title, now);
    else
        text = otherText(item, title, now);
    return QLatin1Char('#') + QString::number(number) + QLatin1Char(' ') + text;
}

// Only the first max items go through line(), so the rest get no number and are not recorded for
// the turn. Twelve items with a max of 10 end in "(2 more not shown)".
QString AskBox::lines(const QList<Item> &items, int max, const QUuid &turn)
{
    if (items.isEmpty())
        return AskTexts::nothingFound;
    QStringList written;
    for (const Item &item : items.mid(0, max))
        written << line(item, turn);
    QString text = written.join(QLatin1Char('\n'));
    if (items.size() > max)
        text += QStringLiteral("\n(") + QString::number(items.size() - max) + QStringLiteral(" more not shown)");
    return text;
}

// With the time, the weekday and month are short and the year is left out; without it, the date is
// written in full.
QString AskBox::spoken(Date date, bool time) const
{
    return AskText::format(date, time ? QStringLiteral("EEE MMM d h:mm a") : QStringLiteral("EEEE, MMMM d, yyyy"), "en_US_POSIX",
                           model.time().zone());
}

// Lists eight days, so the last is today's weekday one week on. Each pairs a weekday with its
// YYYY-MM-DD form, the form the day tool accepts, which spares the model the date arithmetic.
QString AskBox::week() const
{
    const QTimeZone zone = model.time().zone();
    const QDate today = Date::now().toDateTime(zone).date();
    QStringList entries;
    for (int i = 0; i < 8; ++i) {
        // Steps by calendar date and then asks for that day's start. Adding 24 hours at a time
        // could repeat or skip a date where clocks change.
        const Date day = Date::fromDateTime(today.addDays(i).startOfDay(zone));
        QString entry = AskText::format(day, QStringLiteral("EEEE MMM d"), "en_US_POSIX", zone) + QStringLiteral(" = ") +
                        AskText::format(day, QStringLiteral("yyyy-MM-dd"), "en_US_POSIX", zone);
        if (i == 0)
            entry += QStringLiteral(" (today)");
        else if (i == 1)
            entry += QStringLiteral(" (tomorrow)");
        entries << entry;
    }
    return entries.join(QStringLiteral(", "));
}

// Picks the items to go with a finished answer. Each pass runs only if the one before found
// nothing: quoted titles, quoted message lines, looser mentions, then everything the turn read. At
// most five are returned, and none when the turn has cards.
QList<Item> AskBox::shown(const Turn &turn)
{
    if (!turn.cards.isEmpty())
        return {};
    const QString answer = AskText::lower(turn.answer);
    const QStringList wordList = AskText::words(answer);
    const QSet<QString> answerWords(wordList.cbegin(), wordList.cend());
    QSet<QString> quoted;
    static const QString quotes = QStringLiteral("[\\x{201C}\"\\x{300C}]([^\\x{201D}\"\\x{300D}]{2,80})[\\x{201D}\"\\x{300D}]");
    // Search stores the first capture group at index 0, so this is the text between the quotes. A
    // failed search counts as no quotes.
    for (const AskText::Match &match : AskText::search(quotes, turn.answer).value_or(QList<AskText::Match>()))
        quoted.insert(AskText::lower(match.groups.value(0)));

    const auto keep = [&](const std::function<bool(const Item &)> &test) {
        QList<Item> kept;
        for (const Item &item : turn.items) {
            if (test(item))
                kept << item;
        }
        return kept;
    };
    QList<Item> result = keep([&](const Item &item) { return quoted.contains(AskText::lower(item.title)); });
    if (result.isEmpty()) {
        result = keep([&](const Item &item) {
            const QStringList lines = AskText::lines(item.body);
            return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return quotedLine(item, line, quoted); });
        });
    }
    if (result.isEmpty())
        result = keep([&](const Item &item) { return mentioned(item, answer, answerWords); });
    if (result.isEmpty())
        result = turn.items;
    return result.mid(0, 5);
}

// Searches for each keyword of the question separately and keeps the items that the most keywords
// found, newest first, four at most.
QList<Item> AskBox::likely(const QString &question) const
{
    const QSet<QString> wanted = keys(AskText::words(AskText::lower(question), true));
    if (wanted.isEmpty() || !model.askDesk)
        return {};
    QHash<QString, int> counts;
    QList<Item> firstCopies;
    for (const QString &word : wanted) {
        QList<Item> found;
        // A refusal from the gate or a failed search drops this word only; the others still count.
        try {
            found = model.askDesk->askGate().filter(model.index().searchWithGuests(word, 300));
        } catch (...) {
            continue;
        }
        // The cut to 40 comes after the gate's filter, so items it removes do not use up places.
        for (const Item &item : found.mid(0, 40)) {
            // Must come before the count is raised, because the index operator inserts the id and
            // the item would then never be added to firstCopies.
            if (!counts.contains(item.id))
                firstCopies << item;
            ++counts[item.id];
        }
    }
    if (counts.isEmpty())
        return {};
    const int best = *std::max_element(counts.cbegin(), counts.cend());
    // With two or more keywords a single hit is too weak, so some item must match at least two. A
    // one-word question needs just its one hit.
    if (wanted.size() >= 2 && best < 2)
        return {};
    QList<Item> result;
    for (const Item &item : std::as_const(firstCopies)) {
        if (counts.value(item.id) == best)
            result << item;
    }
    const auto dated = [](const Item &item) { return item.modified ? item.modified : item.start; };
    // Dated items come before undated ones, and the later date wins. Two undated items compare as
    // equal, which keeps the ordering valid for the sort.
    std::stable_sort(result.begin(), result.end(), [&](const Item &a, const Item &b) {
        const std::optional<Date> x = dated(a), y = dated(b);
        if (!x || !y)
            return x.has_value() && !y.has_value();
        return *x > *y;
    });
    return result.mid(0, 4);
}
