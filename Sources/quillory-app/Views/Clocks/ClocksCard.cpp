/*
 * Works out the clocks card as plain values, with no widget involved. The constructor takes a
 * snapshot of the kept cities, the present time and the zone override, and lines(), rows(), tail()
 * and footer() all work from that snapshot for a given line count. Clicks and menu entries act on
 * the stores behind `parts` and leave the snapshot as it was, so their effect shows only in a card
 * built afterwards. The machine's zone is the exception: it is asked for anew on each call.
 */
#include "Views/Clocks/ClocksCard.h"

#include "Model/Clocks/ClockStore.h"
#include "Model/DisplayTime.h"
#include "Model/ItemActions.h"
#include "Model/MachineZone.h"
#include "Model/When.h"
#include "Pasteboard.h"
#include "Views/Clocks/ClockTexts.h"
#include "Views/Parts/CardFooter.h"
#include "Views/Parts/ZoneList.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Caps only the upper line count in lines(); a budget above it still wins.
constexpr int mostLines = 12;

// The number of hours as the card words it: one decimal unless it is whole.
QString hours(double h)
{
    // 5.0 gives "5" and 4.5 gives "4.5". to_chars ignores the locale, so the decimal sign is a
    // dot, and it writes no terminating null, hence the explicit length below.
    char text[32];
    const double whole = std::round(h);
    const auto written = whole == h ? std::to_chars(text, text + sizeof text, static_cast<long long>(whole))
                                    : std::to_chars(text, text + sizeof text, h, std::chars_format::fixed, 1);
    return QString::fromLatin1(text, written.ptr - text);
}

} // namespace

// shownID reads `overridden`, so that field has to stay declared before it in the class: members
// are initialised in declaration order.
ClocksCard::ClocksCard(const Parts &parts, int budget)
    : parts(parts), budget(budget), cities(parts.clocks.cities()), now(parts.time.now()), overridden(parts.time.zoneIsOverridden()),
      shownID(overridden ? QString::fromUtf8(parts.time.zone().id()) : machineID())
{
}

QString ClocksCard::machineID()
{
    return QString::fromUtf8(MachineZone::current().id());
}

QTimeZone ClocksCard::zoneOf(const QString &id)
{
    // An identifier Qt doesn't know gives an invalid zone; such a row then reads the machine's
    // time.
    const QTimeZone named(id.toUtf8());
    return named.isValid() ? named : MachineZone::current();
}

CardBody::Lines ClocksCard::lines() const
{
    const int count = int(cities.size());
    // One line is the machine's own row. With 3 cities and a budget of 6 the result is 4 and 5,
    // the fifth line leaving space for the add row; with 20 cities it is 6 and 12.
    const int lower = std::min(count + 1, budget);
    return {lower, std::max(lower, std::min(count + 2, mostLines))};
}

std::optional<QString> ClocksCard::footer(int lines) const
{
    // The machine's row uses one of the lines, so 8 cities on 6 lines show 5 and leave 3 for the
    // footer to count.
    const int left = int(cities.size()) - (lines - 1);
    if (left > 0)
        return CardFooter::more(left);
    return std::nullopt;
}

QList<ClocksCard::Row> ClocksCard::rows(int lines) const
{
    // The machine's row is made whatever the line count. The clamp to 0 matters because mid()
    // takes a length of -1 as everything up to the end.
    QList<Row> made{row(machineID(), true)};
    for (const QString &id : cities.mid(0, std::max(lines - 1, 0)))
        made.append(row(id, false));
    return made;
}

ClocksCard::Tail ClocksCard::tail(int lines) const
{
    // The add row needs a line that neither the machine nor a city uses: 3 cities get it on 5
    // lines but not on 4. The note therefore appears only without cities and with no more than one
    // line.
    if (cities.size() < lines - 1)
        return Tail::addRow;
    if (cities.isEmpty())
        return Tail::note;
    return Tail::none;
}

QSet<QString> ClocksCard::skip() const
{
    QSet<QString> skipped(cities.cbegin(), cities.cend());
    skipped.insert(machineID());
    return skipped;
}

ClocksCard::Row ClocksCard::row(const QString &id, bool mac) const
{
    const QTimeZone zone = zoneOf(id);
    const QTimeZone machine = MachineZone::current();
    Row made;
    made.id = id;
    made.mac = mac;
    made.name = mac ? ClockTexts::thisMac() : ZoneList::city(id);
    made.detail = mac ? ZoneList::city(id) + ClockTexts::separator() + When::offset(machine, now) : detail(zone, machine, now);
    made.time = When::clock(zone, now);
    // The machine's row counts as shown only without an override, so it never carries the badge.
    // If the override names a zone that isn't among the cities, no row is shown.
    made.shown = mac ? !overridden : overridden && id == shownID;
    made.badge = overridden && made.shown;
    // Follows the same condition as click(), so the tip tells what a click will do; change the two
    // together.
    made.tip = mac || made.shown ? ClockTexts::backToThisMac() : ClockTexts::showEveryTimeIn(made.name);
    return made;
}

QString ClocksCard::detail(const QTimeZone &zone, const QTimeZone &machine, Date now)
{
    const QDateTime instant = now.toDateTime();
    // Compares calendar dates, not hours: at 23:00 in a machine zone of UTC+1 it is 07:00 on the
    // next date in UTC+9, which gives 1 and so tomorrow.
    const qint64 days = instant.toTimeZone(machine).date().daysTo(instant.toTimeZone(zone).date());
    const QString day = days >= 1 ? ClockTexts::tomorrow() : days <= -1 ? ClockTexts::yesterday() : ClockTexts::today();

    // Both offsets are taken at the same instant, so daylight saving counts as it applies then.
    // UTC+5:30 against UTC+1 is 16200 seconds, worded as "4.5 hrs".
    const int difference = zone.offsetFromUtc(instant) - machine.offsetFromUtc(instant);
    if (difference == 0)
        return day + ClockTexts::separator() + ClockTexts::sameTime();
    const double h = std::abs(difference) / 3600.0;
    const QString unit = h == 1 ? QStringLiteral("hr") : QStringLiteral("hrs");
    const QString direction = difference < 0 ? ClockTexts::behind() : ClockTexts::ahead();
    return day + ClockTexts::separator() + hours(h) + QLatin1Char(' ') + unit + QLatin1Char(' ') + direction;
}

QList<MenuEntry> ClocksCard::menu(const Row &row) const
{
    // The entries hold copies: the card may be rebuilt while its menu is open.
    const QString city = ZoneList::city(row.id);
    // A copied card still refers to the same stores, as `parts` holds references, so the stores
    // must outlive an open menu.
    return {
        MenuEntry::item(ClockTexts::showTimesIn(city), [&time = parts.time, id = row.id] { time.setZone(id); },
                        !row.mac && !row.shown),
        MenuEntry::item(ClockTexts::backToMac(), [&time = parts.time] { time.setZone(std::nullopt); }, overridden),
        MenuEntry::item(ClockTexts::copyTime(), [card = *this, row] { card.copyTime(row); }),
        MenuEntry::separator(!row.mac),
        MenuEntry::item(ClockTexts::moveToTop(), [&clocks = parts.clocks, id = row.id] { clocks.moveCityToTop(id); },
                        !row.mac),
        MenuEntry::item(ClockTexts::remove(city), [card = *this, row] { card.remove(row); }, !row.mac),
        MenuEntry::separator(),
        MenuEntry::item(ClockTexts::openClock(), [card = *this] { card.openClock(); }),
    };
}

void ClocksCard::click(const Row &row) const
{
    if (row.mac || row.shown)
        parts.time.setZone(std::nullopt);
    else
        parts.time.setZone(row.id);
}

void ClocksCard::add(const QString &zone) const
{
    parts.clocks.addCity(zone);
}

void ClocksCard::openClock() const
{
    parts.actions.open(ClockTexts::clockApp());
}

void ClocksCard::copyTime(const Row &row) const
{
    // The time as it reads when copied, not when the menu was made.
    const Date at = parts.time.now();
    Pasteboard::current().setText(ZoneList::city(row.id) + QLatin1Char(' ') + When::clock(zoneOf(row.id), at));
}

void ClocksCard::remove(const Row &row) const
{
    // The override goes first: otherwise the app would keep showing its times in a zone whose row
    // has just left the card.
    if (row.shown && !row.mac)
        parts.time.setZone(std::nullopt);
    parts.clocks.removeCity(row.id);
}
