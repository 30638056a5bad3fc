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
    // The sources of the alerts, each once, in the order alerts() lists them, at most `most`:
    // what the alerts stand for on a card's icons, found without wording any alert and without
    // reading further than the first alert of each kind.
    QList<Source> sources(qsizetype most) const;
    // Clears the alerts for good, while their ids hold.
    void clear(const QList<Alert> &cleared);

    QUILLORY_OBSERVED_PRIVATE(QSet<QString>, dismissed, setDismissed);

private:
    friend class AppModel;

    enum class Kind : quint8 { overdue, due, starts, message, mail, missed };
    // What a walk does after an alert: go on, skip the rest of the alerts read from the same
    // query (they are all of one source), or stop.
    enum class Next : quint8 { more, nextQuery, stop };
    // Hands each alert the user has not cleared to `take`, in the list's order, by kind, item
    // and id.
    void walk(const std::function<Next(Kind kind, const Item &item, const QString &id)> &take) const;

    DayQueries &days;
    ItemQueries &items;
    Index &index;
    std::function<Date()> now;
};
