/*
 * Turns a list of items into rows, folding those that share a source, a Notes folder and a
 * calendar day. The work takes two passes: the first computes each item's key and fills the
 * buckets, the second walks the items again in order, because a bucket's size is known only once
 * every item has been seen. Items without a key, or in a bucket that is too small, become single
 * rows.
 */
#include "Model/Stacks.h"

#include <QHash>

#include <charconv>

namespace {

// A zero-padded decimal of at least `width` digits, in the C locale whatever the process's.
QString padded(int value, int width)
{
    // Sixteen bytes hold any int, whose longest decimal is 11 characters with the sign.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString digits = QString::fromLatin1(buffer, result.ptr - buffer);
    return digits.size() < width ? QString(width - digits.size(), QLatin1Char('0')) + digits : digits;
}

QString placeOf(const Item &item)
{
    return item.source == Source::notes ? item.container : QString();
}

} // namespace

namespace Stacks {

const QSet<Source> &never()
{
    static const QSet<Source> sources{
        Source::messages, Source::stickies, Source::voicememos, Source::reminders,
        Source::mail,     Source::calls,    Source::calendar,   Source::contacts,
    };
    return sources;
}

std::optional<QString> key(const Item &item, const QTimeZone &calendar)
{
    if (never().contains(item.source))
        return std::nullopt;
    const std::optional<Date> when = item.when();
    if (!when)
        return std::nullopt;
    // The day depends on the time zone: 23:30 UTC on 4 March is already 5 March in Berlin, so the
    // key changes with the calendar passed in.
    const QDate day = when->toDateTime(calendar).date();
    return QLatin1String("stack:") + rawValue(item.source) + QLatin1Char(':') + placeOf(item) + QLatin1Char(':')
        + padded(day.year(), 4) + QLatin1Char('-') + padded(day.month(), 2) + QLatin1Char('-') + padded(day.day(), 2);
}

QList<StreamEntry> group(const QList<Item> &items, const QTimeZone &calendar, const QSet<QString> &open, int least)
{
    QList<std::optional<QString>> keys;
    keys.reserve(items.size());
    QHash<QString, QList<Item>> buckets;
    for (const Item &item : items) {
        keys.append(key(item, calendar));
        if (keys.last())
            buckets[*keys.last()].append(item);
    }

    QList<StreamEntry> entries;
    entries.reserve(items.size());
    QSet<QString> emitted;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        const std::optional<QString> &stackKey = keys[i];
        if (stackKey) {
            const QList<Item> &bucket = buckets[*stackKey];
            if (bucket.size() >= least) {
                // The stack was placed at its first member, so later members add no row. With
                // least 3, A1 B A2 A3 gives the stack and B, or when open the stack, A1, A2, A3,
                // B.
                if (emitted.contains(*stackKey))
                    continue;
                emitted.insert(*stackKey);
                const bool isOpen = open.contains(*stackKey);
                entries.append(StreamEntry::stack(ItemStack{*stackKey, item.source, placeOf(item), bucket}, isOpen));
                if (isOpen) {
                    for (const Item &member : bucket)
                        entries.append(StreamEntry::item(member));
                }
                continue;
            }
        }
        entries.append(StreamEntry::item(item));
    }
    return entries;
}

} // namespace Stacks
