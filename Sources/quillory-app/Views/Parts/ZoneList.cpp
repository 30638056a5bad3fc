/*
 * Turns the display-time state and a typed query into plain values the picker can draw: a heading,
 * a list of rows, and either a first match or a sentence for no match. The constructor does this
 * work once, so a changed query or zone needs a new ZoneList. A query that is blank after trimming
 * gives the recent zones; otherwise found() walks all() and asks matches() about one identifier
 * after another. Clock times are worded from time.now(), while offsets and abbreviations are asked
 * for at Clock::current().now().
 */
#include "Views/Parts/ZoneList.h"

#include "Clock.h"
#include "Model/DisplayTime.h"
#include "Model/When.h"
#include "Views/Parts/ZoneTexts.h"

#include <QHash>
#include <QLocale>
#include <QTimeZone>

namespace {

constexpr qsizetype maxFound = 10;

QStringList parts(const QString &id)
{
    return id.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString spaced(QString part)
{
    return part.replace(QLatin1Char('_'), QLatin1Char(' '));
}

// The zone of a found identifier, made once: reading a zone's rules is not cheap, and every
// keystroke asks for the abbreviations of most of them.
const QTimeZone &zoneOf(const QString &id)
{
    // The cache outlives the call and is never emptied. The reference handed out points into the
    // hash, and a later insert can move its entries, so use it before asking for another zone.
    static QHash<QString, QTimeZone> made;
    auto found = made.find(id);
    if (found == made.end())
        found = made.insert(id, QTimeZone(id.toUtf8()));
    return *found;
}

// The zone an identifier names, else the machine's own.
QTimeZone rowZone(const QString &id)
{
    const QTimeZone named(id.toUtf8());
    return named.isValid() ? named : QTimeZone::systemTimeZone();
}

// A given label also sets labelled, which the picker turns into a heavier title. Without label and
// detail, Europe/Paris gives the title Paris and the detail Europe.
ZoneList::Row row(const QString &id, Date now, const std::optional<QString> &label = std::nullopt,
                  const std::optional<QString> &detail = std::nullopt)
{
    const QTimeZone zone = rowZone(id);
    return {id,
            label.value_or(ZoneList::city(id)),
            label.has_value(),
            detail.value_or(ZoneList::region(id)),
            When::clock(zone, now),
            When::offset(zone, Clock::current().now())};
}

} // namespace

const QStringList &ZoneList::all()
{
    static const QStringList zones = [] {
        QStringList kept;
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
            if (id.contains('/') && !id.startsWith("Etc/"))
                kept.append(QString::fromUtf8(id));
        }
        return kept;
    }();
    return zones;
}

QString ZoneList::city(const QString &id)
{
    const QStringList split = parts(id);
    return spaced(split.isEmpty() ? id : split.last());
}

QString ZoneList::region(const QString &id)
{
    // America/Argentina/Buenos_Aires splits in three; dropping the last part leaves "America ·
    // Argentina". A bare UTC has one part and so no region.
    QStringList split = parts(id);
    if (split.size() < 2)
        return {};
    split.removeLast();
    for (QString &part : split)
        part = spaced(part);
    return split.join(ZoneTexts::separator());
}

QString ZoneList::trimmed(const QString &query)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype from = 0;
    qsizetype to = query.size();
    while (from < to && blank(query.at(from)))
        ++from;
    // The second loop stops at from, so a query of blanks alone ends with both equal and gives an
    // empty string.
    while (to > from && blank(query.at(to - 1)))
        --to;
    return query.mid(from, to - from);
}

bool ZoneList::matches(const QString &id, const QString &query, Date at)
{
    const QLocale locale;
    const QString wanted = locale.toLower(query);
    if (locale.toLower(city(id)).contains(wanted) || locale.toLower(id).contains(wanted))
        return true;
    const QTimeZone &zone = zoneOf(id);
    if (!zone.isValid())
        return false;
    const QString abbreviation = zone.abbreviation(at.toDateTime());
    // The abbreviation must match whole, or a few letters would find far too many zones. It
    // depends on the moment: New York answers to "est" in winter and "edt" in summer.
    return !abbreviation.isEmpty() && locale.toLower(abbreviation) == wanted;
}

QStringList ZoneList::found(const QString &query, Date at)
{
    QStringList kept;
    for (const QString &id : all()) {
        if (matches(id, query, at)) {
            kept.append(id);
            if (kept.size() == maxFound)
                break;
        }
    }
    return kept;
}

ZoneList::ZoneList(const DisplayTime &time, const QString &query)
{
    const QTimeZone display = time.zone();
    const QString displayID = QString::fromUtf8(display.id());
    const QString machineID = QString::fromUtf8(QTimeZone::systemTimeZone().id());
    const Date now = time.now();

    headingCity = city(displayID);
    headingLine = When::clock(display, now) + ZoneTexts::separator() + When::offset(display, Clock::current().now());

    // This row stays above the matches while a query is typed, but it is not what first() returns.
    if (time.zoneIsOverridden())
        shownRows.append(row(machineID, now, ZoneTexts::backToMac(), city(machineID)));

    const QString wanted = trimmed(query);
    if (!wanted.isEmpty()) {
        const QStringList matched = found(wanted, Clock::current().now());
        for (const QString &id : matched)
            shownRows.append(row(id, now));
        if (matched.isEmpty())
            nothing = ZoneTexts::nothingFound(wanted);
        else
            firstFound = matched.first();
        return;
    }
    // The heading already shows the display zone, and the row above leads back to the machine's,
    // so neither is repeated here.
    for (const QString &id : time.recentZones()) {
        if (id != displayID && id != machineID)
            shownRows.append(row(id, now));
    }
}
