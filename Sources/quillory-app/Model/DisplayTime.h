#pragma once

#include "Date.h"
#include "Model/Observed.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>

class Defaults;

// The time the pages show: the model's minute clock and the display zone, which the user may
// set apart from the machine's own and which remembers the zones chosen before.
class DisplayTime : public QObject {
    Q_OBJECT
public:
    // `zoneChosen` runs after each choice of the zone, once it is stored and in force.
    DisplayTime(bool demo, Defaults &defaults, std::function<void()> zoneChosen, QObject *parent = nullptr);

    // The zone named by zoneID when it names one, else the machine's own.
    QTimeZone zone() const;
    bool zoneIsOverridden() const;
    // Chooses the display zone (none, or the machine's own, follows the machine).
    void setZone(const std::optional<QString> &identifier);

    QUILLORY_OBSERVED_PRIVATE(Date, now, setNow);
    QUILLORY_OBSERVED_PRIVATE(std::optional<QString>, zoneID, setZoneID);
    QUILLORY_OBSERVED_PRIVATE(QStringList, recentZones, setRecentZones);

private:
    friend class AppModel;
    friend struct ModelSeam;

    const bool demo;
    Defaults &defaults;
    std::function<void()> zoneChosen;
};
