/*
 * Walks the zone list once, in the constructor, and keeps either the matching rows or the sentence
 * for none; the accessors only read that result.
 */
#include "Views/Clocks/CityFinder.h"

#include "Model/MachineZone.h"
#include "Model/When.h"
#include "Views/Parts/ZoneList.h"
#include "Views/Parts/ZoneTexts.h"

#include <QTimeZone>

CityFinder::CityFinder(const QString &query, const QSet<QString> &skip, Date at)
{
    const QString wanted = ZoneList::trimmed(query);
    // A blank query gives neither rows nor a sentence.
    if (wanted.isEmpty())
        return;
    for (const QString &id : ZoneList::all()) {
        if (skip.contains(id) || !ZoneList::matches(id, wanted, at))
            continue;
        const QTimeZone named(id.toUtf8());
        // An identifier Qt has no zone for is listed with the machine's time.
        const QTimeZone zone = named.isValid() ? named : MachineZone::current();
        shownRows.append({id, ZoneList::city(id), ZoneList::region(id), When::clock(zone, at)});
        if (shownRows.size() == shownAtMost)
            break;
    }
    if (shownRows.isEmpty())
        nothing = ZoneTexts::nothingFound(wanted);
}

std::optional<QString> CityFinder::first() const
{
    if (shownRows.isEmpty())
        return std::nullopt;
    return shownRows.first().id;
}
