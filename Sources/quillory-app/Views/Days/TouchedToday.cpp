/*
 * Turns items into activity lines in one pass, each worded by its source, with neighbouring photos
 * folded together. The constructor runs the query's items through lines() and keeps the result,
 * from which shown() cuts the front part.
 */
#include "Views/Days/TouchedToday.h"

#include "Model/ItemQueries.h"
#include "Model/When.h"

QList<TouchedToday::Line> TouchedToday::lines(const QList<Item> &items)
{
    QList<Line> result;
    for (const Item &item : items) {
        if (item.source == Source::photos) {
            // Looks at the last line alone, so another item between photos ends the run: photo,
            // photo, mail, photo gives "2 photos", the mail and "1 photo". The run keeps the item
            // it began with; only its count and text change.
            if (!result.isEmpty() && result.last().item.source == Source::photos) {
                Line &run = result.last();
                ++run.count;
                run.text = QString::number(run.count) + QStringLiteral(" photos");
            } else {
                result.append(Line{item, QStringLiteral("1 photo"), 1});
            }
            continue;
        }
        QString text;
        switch (item.source) {
        case Source::stickies:
            text = QStringLiteral("New sticky: ") + item.title;
            break;
        case Source::messages:
            text = item.title + QStringLiteral(": ") + item.snippet;
            break;
        case Source::mail:
            text = item.snippet + QStringLiteral(": ") + item.title;
            break;
        case Source::calls:
            text = (item.kind == QLatin1String("missed") ? QStringLiteral("Missed call from ") : QStringLiteral("Call with ")) + item.title;
            break;
        case Source::voicememos:
            text = QStringLiteral("Recorded ") + item.title;
            break;
        default:
            text = QStringLiteral("Edited ") + item.title;
            break;
        }
        result.append(Line{item, text, 1});
    }
    return result;
}

// The limit counts lines after the folding, so a run of ten photos takes one place.
TouchedToday::TouchedToday(const ItemQueries &items, int limit) : every(lines(items.touchedToday())), limit(limit) {}

QString TouchedToday::time(const Line &line)
{
    // Empty for an item without a change date.
    return line.item.modified ? When::time(*line.item.modified) : QString();
}
