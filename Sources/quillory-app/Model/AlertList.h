#pragma once

#include "Date.h"
#include "Model/Alert.h"
#include "Model/Observed.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class DayQueries;
class Index;
class ItemQueries;

// The Home alerts: what wants attention now, worked out from the reminders, the next event and
// the recent messages, mail and calls, less the alerts the user cleared.
class AlertList : public QObject {
    Q_OBJECT
public:
    AlertList(DayQueries &days, ItemQueries &items, Index &index, std::function<Date()> now, QObject *parent = nullptr);

    QList<Alert> alerts() const;
    // Clears the alerts for good, while their ids hold.
    void clear(const QList<Alert> &cleared);

    QUILLORY_OBSERVED_PRIVATE(QSet<QString>, dismissed, setDismissed);

private:
    friend class AppModel;

    DayQueries &days;
    ItemQueries &items;
    Index &index;
    std::function<Date()> now;
};
