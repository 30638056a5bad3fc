#pragma once

#include "Intents/AgendaDay.h"
#include "Intents/IntentResult.h"
#include "Model/Item.h"

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

// Get My Day: what is on today or tomorrow, said in a few sentences, through the desk's agenda
// for Siri and Shortcuts (its switch, quick hide, reach and private filter apply, and it logs).
struct AgendaIntent {
    AgendaDay day = AgendaDay::today;

    // The summary as both the value and the dialog; the desk's refusal otherwise.
    QCoro::Task<IntentResult> perform() const;

    // The spoken summary of a day's events and reminders and of the apps left out.
    static QString say(AgendaDay day, const QList<Item> &events, const QList<Item> &reminders, const QStringList &closed);
};
