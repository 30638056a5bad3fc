#pragma once

#include "Intents/QuilloryItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// How callers find items for the intents: by id, or by words, always among what agents may see
// and through the desk's Siri entries (so its switch and quick hide apply). It keeps nothing.
struct QuilloryItemQuery {
    // How many items a text finds at most.
    static constexpr int found = 20;

    // The items of those ids that exist and agents may see, in the order of the ids; more ids
    // than an agent tool takes are refused.
    static QCoro::Task<QList<QuilloryItem>> entities(QStringList ids);
    // Up to `found` items for the words; none for a blank text.
    static QCoro::Task<QList<QuilloryItem>> entitiesMatching(QString text);
};
