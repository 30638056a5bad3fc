// The display zone.
#include "Model/AppModel.h"

#include "Defaults.h"
#include "Model/MachineZone.h"
#include "Model/When.h"

namespace {

// How many zones chosen before are offered again.
constexpr qsizetype recentZoneCount = 5;

} // namespace

QTimeZone AppModel::zone() const
{
    // A stored identifier that names no valid zone stays stored, but the machine's zone is shown
    // in its place.
    if (zoneID()) {
        const QTimeZone chosen(zoneID()->toUtf8());
        if (chosen.isValid())
            return chosen;
    }
    return MachineZone::current();
}

bool AppModel::zoneIsOverridden() const
{
    // A choice equal to the system's zone does not count, as when the machine has since moved to
    // the zone chosen earlier.
    return zoneID() && zone().id() != QTimeZone::systemTimeZone().id();
}

void AppModel::setZone(const std::optional<QString> &identifier)
{
    if (identifier && identifier->toUtf8() == QTimeZone::systemTimeZone().id()) {
        setZoneID(std::nullopt);
    } else {
        setZoneID(identifier);
        if (identifier) {
            QStringList zones = recentZones();
            // Removing before prepending keeps each zone once: choosing C from A B C D E gives C A
            // B D E, and choosing F instead drops E.
            zones.removeAll(*identifier);
            zones.prepend(*identifier);
            setRecentZones(zones.mid(0, recentZoneCount));
            if (!demo())
                userDefaults->set(QStringLiteral("zone.recent"), recentZones());
        }
    }
    if (!demo()) {
        if (zoneID())
            userDefaults->set(QStringLiteral("zone"), *zoneID());
        else
            userDefaults->remove(QStringLiteral("zone"));
    }
    // This must follow setZoneID, which zone() reads, and come before the revision changes, so
    // that whoever redraws on it finds the new zone in When.
    When::setZone(zone());
    setRevision(revision() + 1);
}
