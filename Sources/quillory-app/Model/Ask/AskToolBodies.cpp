// The bodies of the read tools: each asks the desk's guarded queries and answers in lines.
#include "Model/Ask/AskBox.h"

#include "Agent/Agent.h"
#include "Model/AppModel.h"
#include "Model/Ask/AskDesk.h"
#include "Model/Ask/AskText.h"
#include "Model/Ask/AskTexts.h"
#include "Model/DisplayTime.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

namespace {

// Entries must be lower case, since AskBox::latest looks for them inside the lower-cased question.
// They match as substrings, so "new message" also catches "any new messages?".
const QStringList unreadAsks{QStringLiteral("unread"), QStringLiteral("未読"), QStringLiteral("new email"), QStringLiteral("new mail"),
                             QStringLiteral("new message")};

} // namespace

// A blank request is answered before the working line is shown or a query is made. Anything the
// query throws is caught and becomes the text of failure(), a pattern the other tools here follow
// too.
QString AskBox::find(const QString &words, const std::optional<QString> &in, const QUuid &turn)
{
    const QString wanted = words.trimmed();
    if (wanted.isEmpty())
        return AskTexts::giveWords;
    working(turn, QStringLiteral("Looking for “") + wanted + QStringLiteral("”"));
    QList<Item> items;
    try {
        items = model.askDesk->askFind(wanted, app(in));
    } catch (...) {
        return failure();
    }
    if (items.isEmpty())
        return AskTexts::findNothing;
    return lines(items, 8, turn);
}

QString AskBox::day(const QString &date, std::optional<qint64> days, const QUuid &turn)
{
    // Both forms are needed: the day words are compared in lower case, while parseDate gets the
    // text in the case it was given.
    const QString given = date.trimmed();
    const QString lowered = AskText::lower(given);
    const QTimeZone zone = model.time().zone();
    // Today depends on the zone: at 23:30 UTC it is already tomorrow in Tokyo.
    const QDate today = Date::now().toDateTime(zone).date();
    Date start;
    if (lowered.isEmpty() || lowered == QLatin1String("today")) {
        // startOfDay gives the first moment that exists on that date, which isn't 00:00 in zones
        // whose clock change skips midnight.
        start = Date::fromDateTime(today.startOfDay(zone));
    } else if (lowered == QLatin1String("tomorrow")) {
        // Steps by calendar day and not by 24 hours, because a day with a clock change lasts 23 or
        // 25.
        start = Date::fromDateTime(today.addDays(1).startOfDay(zone));
    } else if (lowered == QLatin1String("yesterday")) {
        start = Date::fromDateTime(today.addDays(-1).startOfDay(zone));
    } else if (const std::optional<Agent::ParsedDate> parsed = Agent::parseDate(given, zone)) {
        start = parsed->date;
    } else {
        return AskTexts::giveDate;
    }
    working(turn, AskTexts::readingCalendar);
    // No count means one day; 0 or -3 becomes 1 and 30 becomes 7. The clamp runs on the 64-bit
    // value before the cast, so a huge number can't wrap into a wrong int.
    const int count = days ? int(std::clamp<qint64>(*days, 1, 7)) : 1;
    QList<AskDesk::AskDay> found;
    try {
        found = model.askDesk->askDays(start, count);
    } catch (...) {
        return failure();
    }
    const Date now = Date::now();
    QStringList written;
    for (const AskDesk::AskDay &each : std::as_const(found)) {
        // Each day gives a heading, a line feed and then its items or the "Nothing on." text.
        written << When::day(each.day, now) + QStringLiteral(", ") + When::monthDay(each.day) + QStringLiteral(":\n") +
                       (each.items.isEmpty() ? AskTexts::nothingOn : lines(each.items, 10, turn));
    }
    return written.join(QLatin1Char('\n'));
}

QString AskBox::person(const QString &name, const QUuid &turn)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return AskTexts::giveName;
    working(turn, QStringLiteral("Looking up ") + wanted);
    std::optional<AskDesk::AskPerson> found;
    try {
        found = model.askDesk->askPerson(wanted);
    } catch (...) {
        return failure();
    }
    if (!found)
        return AskTexts::noOne;
    // One match is described in full and the others only by title, which lets the model ask again
    // with a fuller name.
    QString text = line(found->who, turn);
    if (!found->others.isEmpty()) {
        QStringList titles;
        for (const Item &other : std::as_const(found->others))
            titles << other.title;
        text += QStringLiteral("\nAlso named like that: ") + titles.join(QStringLiteral(", "));
    }
    return text + QStringLiteral("\nNewest with them:\n") + lines(found->together, 6, turn);
}

QString AskBox::latest(const QString &named, const QUuid &turn)
{
    // An app name that isn't recognised is answered with the keys of the enabled apps, so the next
    // call can pick one.
    const std::optional<Source> source = app(named);
    if (!source) {
        QStringList keys;
        for (Source each : SourceInfo::allCases()) {
            if (model.sources().enabled().contains(each))
                keys << ::rawValue(each);
        }
        return AskTexts::nameOneApp + keys.join(QStringLiteral(", "));
    }
    const QString name = appName(*source);
    working(turn, QStringLiteral("Reading ") + name);
    QList<Item> items;
    try {
        items = model.askDesk->askLatest(*source);
    } catch (...) {
        return failure();
    }
    // The question this request answers, not whichever turn came last.
    const Turn *asking = this->turn(turn);
    // Without a matching turn the question is empty, contains none of the phrases and falls
    // through to the plain list.
    const QString question = asking ? AskText::lower(asking->question) : QString();
    if (std::any_of(unreadAsks.cbegin(), unreadAsks.cend(), [&](const QString &ask) { return question.contains(ask); })) {
        // Filters a copy of what askLatest returned, so the count below speaks for those fetched
        // items. It may exceed the 6 passed to lines: 9 unread are reported as 9.
        QList<Item> unread = items;
        unread.removeIf([](const Item &item) { return !item.unread; });
        if (unread.isEmpty())
            return QStringLiteral("Nothing unread in ") + name + QLatin1Char('.');
        return QString::number(unread.size()) + QStringLiteral(" unread in ") + name + QStringLiteral(":\n") + lines(unread, 6, turn);
    }
    // "Of these" must fit the list that follows, so unread items are counted among the first six
    // only: two there and one in eighth place give 2.
    const QList<Item> first = items.mid(0, 6);
    const qsizetype unread = std::count_if(first.cbegin(), first.cend(), [](const Item &item) { return item.unread; });
    const QString lead = unread > 0 ? QString::number(unread) + QStringLiteral(" of these unread:\n") : QString();
    return lead + lines(items, 6, turn);
}

QString AskBox::read(qint64 number, const QUuid &turn)
{
    // Numbers start at 1 while the list starts at 0, so #1 is index 0. The model can pass any
    // number, and at() requires a valid index, hence both bounds.
    if (number < 1 || number > seenItems.size())
        return QStringLiteral("There is no item #") + QString::number(number) + QLatin1Char('.');
    working(turn, AskTexts::reading);
    std::optional<Item> item;
    try {
        // Only the id comes from the remembered item; the content is fetched anew, so the answer
        // reflects the item as it is now, or that it is gone.
        item = model.askDesk->askItem(seenItems.at(number - 1).id);
    } catch (...) {
        return failure();
    }
    if (!item)
        return AskTexts::gone;
    QString text = line(*item, turn);
    // Trimmed first, so a body of only whitespace adds no empty line and blanks don't use up the
    // 1500 characters.
    const QString body = item->body.trimmed();
    if (!body.isEmpty())
        text += QLatin1Char('\n') + AskText::cut(body, 1500);
    return text;
}
