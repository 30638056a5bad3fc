#include "Views/Home/StatStrip.h"

#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/Navigation.h"
#include "Model/SourceStatus.h"
#include "Model/ItemActions.h"

StatStrip::StatStrip(const Parts &parts, int perRow, TodayCounts known) : parts(parts), most(perRow), known(known) {}

QList<StatStrip::Stat> StatStrip::stats() const
{
    QList<Stat> list;
    const Date now = parts.time.now();
    const auto on = [this](Source source) { return parts.sources.enabled().contains(source); };
    const Pane today{Pane::Kind::today};
    if (on(Source::calendar)) {
        int left = 0;
        if (known.eventsLeft) {
            left = *known.eventsLeft;
        } else {
            for (const Item &event : parts.days.events(parts.days.day(0))) {
                if (event.allDay || !event.end || *event.end > now)
                    ++left;
            }
        }
        list.append({QStringLiteral("cal"), bundleID(Source::calendar), {}, QStringLiteral("Calendar"), left, QStringLiteral("left today"), false, today});
    }
    if (on(Source::reminders)) {
        int due = 0;
        int late = 0;
        if (known.due && known.late) {
            due = *known.due;
            late = *known.late;
        } else {
            const QList<Item> reminders = parts.days.reminders(parts.days.day(0));
            due = int(reminders.size());
            for (const Item &reminder : reminders)
                late += parts.days.isOverdue(reminder);
        }
        const QString unit = late == 0 ? QStringLiteral("due today") : QStringLiteral("due · ") + QString::number(late) + QStringLiteral(" late");
        list.append({QStringLiteral("rem"), bundleID(Source::reminders), {}, QStringLiteral("Reminders"), due, unit, late > 0, today});
    }
    for (auto [id, source] : {std::pair{"msg", Source::messages}, std::pair{"mail", Source::mail}}) {
        if (on(source))
            list.append({QLatin1String(id), bundleID(source), {}, appName(source), parts.items.unreadCount(source), QStringLiteral("unread"), false, Pane::app(source)});
    }
    if (on(Source::safari)) {
        int unread = 0;
        if (known.unreadLinks) {
            unread = *known.unreadLinks;
        } else {
            for (const Item &link : parts.items.itemsOfKind(Source::safari, QStringLiteral("reading"))) {
                if (link.unread)
                    ++unread;
            }
        }
        list.append({QStringLiteral("read"), bundleID(Source::safari), {}, QStringLiteral("Reading List"), unread, QStringLiteral("to read"), false,
                     Pane{Pane::Kind::saves}});
    }
    const QList<Item> touched = parts.items.touchedToday();
    QStringList stack;
    for (const Item &item : touched) {
        if (!stack.contains(bundleID(item.source)))
            stack.append(bundleID(item.source));
    }
    if (touched.isEmpty()) {
        for (Source source : SourceInfo::allCases()) {
            if (on(source))
                stack.append(bundleID(source));
        }
    }
    list.append({QStringLiteral("touched"), std::nullopt, stack.mid(0, 3), QStringLiteral("Activity"), int(touched.size()), QStringLiteral("today"), false, today});
    return list;
}

QList<StatStrip::Row> StatStrip::rows() const
{
    const QList<Stat> counts = stats();
    const qsizetype width = std::max<qsizetype>(std::min<qsizetype>(most, counts.size()), 1);
    QList<Row> result;
    for (qsizetype first = 0; first < counts.size(); first += width) {
        Row row;
        for (qsizetype k = 0; k < width; ++k) {
            const qsizetype at = first + k;
            const std::optional<Stat> stat = at < counts.size() ? std::optional<Stat>(counts.at(at)) : std::nullopt;
            row.append(Slot{stat, k > 0, k > 0 && stat.has_value()});
        }
        result.append(row);
    }
    return result;
}

QList<MenuEntry> StatStrip::statMenu(const Stat &stat) const
{
    QList<MenuEntry> entries{MenuEntry::item(QStringLiteral("Show ") + stat.label, [&navigation = parts.navigation, pane = stat.pane] {
        navigation.setSelection(pane);
        navigation.setSearch(QString());
    })};
    const std::optional<Source> source = stat.bundleID ? SourceInfo::of(*stat.bundleID) : std::nullopt;
    if (!source)
        return entries;
    entries.append(MenuEntry::item(QStringLiteral("Open ") + appName(*source), [&actions = parts.actions, id = *stat.bundleID] { actions.open(id); }));
    entries.append(MenuEntry::separator());
    entries.append(parts.sourceMenu(*source));
    return entries;
}

void StatStrip::open(const Stat &stat) const
{
    parts.navigation.setSelection(stat.pane);
}
