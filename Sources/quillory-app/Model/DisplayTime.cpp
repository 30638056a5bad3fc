/*
 * Resolves the display zone from the chosen id and spreads a new choice. setZone() updates the
 * observed fields first, then the defaults unless this is a demo run, then the zone of When, and
 * calls zoneChosen last, so the callback finds the rest done.
 */
#include "Model/DisplayTime.h"

#include "Defaults.h"
#include "Model/MachineZone.h"
#include "Model/When.h"

namespace {

// How many zones chosen before are offered again.
constexpr qsizetype recentZoneCount = 5;

} // namespace

DisplayTime::DisplayTime(bool demo, Defaults &defaults, std::function<void()> zoneChosen, QObject *parent)
    : QObject(parent), demo(demo), defaults(defaults), zoneChosen(std::move(zoneChosen))
{
}

QTimeZone DisplayTime::zone() const
{
    if (zoneID()) {
        const QTimeZone chosen(zoneID()->toUtf8());
        // An id that Qt does not know gives an invalid zone, and the machine's zone answers
        // instead.
        if (chosen.isValid())
            return chosen;
    }
    return MachineZone::current();
}

bool DisplayTime::zoneIsOverridden() const
{
    return zoneID() && zone().id() != QTimeZone::systemTimeZone().id();
}

void DisplayTime::setZone(const std::optional<QString> &identifier)
{
    if (identifier && identifier->toUtf8() == QTimeZone::systemTimeZone().id()) {
        setZoneID(std::nullopt);
    } else {
        setZoneID(identifier);
        if (identifier) {
            QStringList zones = recentZones();
            // Removing before prepending keeps a zone from appearing twice: choosing B from A, B,
            // C gives B, A, C.
            zones.removeAll(*identifier);
            zones.prepend(*identifier);
            setRecentZones(zones.mid(0, recentZoneCount));
            if (!demo)
                defaults.set(QStringLiteral("zone.recent"), recentZones());
        }
    }
    if (!demo) {
        if (zoneID())
            defaults.set(QStringLiteral("zone"), *zoneID());
        else
            defaults.remove(QStringLiteral("zone"));
    }
    When::setZone(zone());
    zoneChosen();
}
