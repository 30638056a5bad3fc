#pragma once

#include "Agent/AgentGuard.h"
#include "Date.h"
#include "Model/Item.h"
#include "Model/Source.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The agent desk as Ask uses it: the user's own assistant reads every connected app, never what
// is private, and adds through the desk's one guarded write path.
class AskDesk {
public:
    struct AskDay {
        // The instant the day starts in the display zone.
        Date day;
        QList<Item> items;
    };
    struct AskPerson {
        Item who;
        QList<Item> others;
        QList<Item> together;
    };

    // Refuses while quick-hidden; else read in every app, add in the apps agents may add to.
    virtual AgentGuard askGate() const = 0;
    virtual QList<Item> askFind(const QString &words, std::optional<Source> in) const = 0;
    virtual QList<AskDay> askDays(Date from, int count) const = 0;
    virtual std::optional<AskPerson> askPerson(const QString &name) const = 0;
    virtual QList<Item> askLatest(Source app) const = 0;
    virtual std::optional<Item> askItem(const QString &id) const = 0;
    // The one guarded write path of the write tools; fails with a Refusal or the writer's error.
    virtual QCoro::Task<QString> add(QString tool, AgentGuard guard, QJsonObject args, QString agent, bool counted) = 0;

protected:
    ~AskDesk() = default;
};
