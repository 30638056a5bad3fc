#include "Views/Panel/MenuBarPanelModel.h"

#include "Model/Ask/AskBox.h"
#include "Model/DayQueries.h"
#include "Model/DisplayTime.h"
#include "Model/ItemQueries.h"
#include "Model/Keys.h"
#include "Model/PrivacyGate.h"
#include "Model/QuickHide.h"
#include "Model/SourceStatus.h"
#include "Model/When.h"

#include <algorithm>

namespace {

MenuBarPanelModel::Line line(QString lead, Source source, const Item &item)
{
    return {std::move(lead), bundleID(source), MenuBarPanelModel::title(item), std::nullopt, false, item};
}

QString spoken(Source source, const QString &counted)
{
    return appName(source) + QStringLiteral(": ") + counted;
}

} // namespace

MenuBarPanelModel::MenuBarPanelModel(const Parts &parts)
    : privateShown(parts.privacy.unlocked()), conversation(!parts.ask.turns().isEmpty()),
      anySource(!parts.sources.enabled().isEmpty()), date(When::longDay(parts.time.now())),
      hideText(QuickHide::help(parts.keys.map()))
{
    const Date now = parts.time.now();
    const Date today = parts.days.day(0);

    QList<Item> events = parts.days.events(today);
    // A timed event leaves once it is over; one without an end never is.
    events.removeIf([&](const Item &event) { return !event.allDay && event.end && *event.end <= now; });
    const QList<Item> reminders = parts.days.reminders(today);

    for (const Item &event : events.first(std::min<qsizetype>(events.size(), eventLines)))
        eventRows.append(line(event.allDay ? When::allDay : When::time(event.start.value_or(now)), Source::calendar, event));
    qsizetype late = 0;
    for (qsizetype at = 0; at < reminders.size(); ++at) {
        const Item &reminder = reminders[at];
        const bool overdue = parts.days.isOverdue(reminder);
        late += overdue ? 1 : 0;
        if (at >= reminderLines)
            continue;
        Line row = line(QStringLiteral("Due"), Source::reminders, reminder);
        if (!reminder.dueIsDateOnly || overdue)
            row.trail = When::due(reminder, now);
        row.alert = overdue;
        reminderRows.append(row);
    }
    const QList<Item> touched = parts.items.touchedToday();
    for (const Item &item : touched.first(std::min<qsizetype>(touched.size(), recentLines)))
        recentRows.append(line(item.modified ? When::time(*item.modified) : QString(), item.source, item));

    const auto &enabled = parts.sources.enabled();
    // A cell draws its number over its unit; read aloud, the two join into one phrase.
    const auto counted = [](int value, const QString &unit) { return QString::number(value) + QLatin1Char(' ') + unit; };
    if (enabled.contains(Source::calendar)) {
        const QString unit = QStringLiteral("left today");
        cells.append({QStringLiteral("cal"), bundleID(Source::calendar), int(events.size()), unit, false, {Pane::Kind::today},
                      spoken(Source::calendar, counted(int(events.size()), unit))});
    }
    if (enabled.contains(Source::reminders)) {
        // Beside late ones the unit gives the late count, and the number alone stands for those due.
        const QString due = QStringLiteral("due");
        const QString unit = late > 0 ? counted(int(late), QStringLiteral("late")) : due;
        const QString said = counted(int(reminders.size()), due) + (late > 0 ? QStringLiteral(", ") + unit : QString());
        cells.append({QStringLiteral("rem"), bundleID(Source::reminders), int(reminders.size()), unit, late > 0, {Pane::Kind::today},
                      spoken(Source::reminders, said)});
    }
    for (const Source source : {Source::messages, Source::mail}) {
        if (!enabled.contains(source))
            continue;
        const QString unit = QStringLiteral("unread");
        cells.append({source == Source::messages ? QStringLiteral("msg") : QStringLiteral("mail"), bundleID(source),
                      parts.items.unreadCount(source), unit, false, Pane::app(source), spoken(source, counted(parts.items.unreadCount(source), unit))});
    }

    if (!anySource)
        empty = QStringLiteral("Nothing connected yet.");
    else if (events.isEmpty() && reminders.isEmpty())
        empty = QStringLiteral("Nothing left today.");
}

QString MenuBarPanelModel::todayTitle()
{
    return QStringLiteral("Today");
}

QString MenuBarPanelModel::recentTitle()
{
    return QStringLiteral("Recent activity");
}

QString MenuBarPanelModel::openTitle() const
{
    return anySource ? QStringLiteral("Open Quillory") : QStringLiteral("Connect your apps");
}

Pane MenuBarPanelModel::openPane() const
{
    return {anySource ? Pane::Kind::home : Pane::Kind::connections};
}

QString MenuBarPanelModel::settingsHelp()
{
    return QStringLiteral("Settings");
}

QString MenuBarPanelModel::quitHelp()
{
    return QStringLiteral("Quit Quillory");
}

QString MenuBarPanelModel::title(const Item &item)
{
    return item.title.isEmpty() ? QStringLiteral("Untitled") : item.title;
}
