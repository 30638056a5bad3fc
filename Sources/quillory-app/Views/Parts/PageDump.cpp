/*
 * Turns the app's values into the JSON and short strings that page dumps are made of. A list goes
 * through item() one element at a time, and item() hands its times to date(), so all of them share
 * one format. menu() calls itself for a submenu, so nested entries come out nested. Nothing is
 * kept between calls: a result depends on the argument and, for times, on the machine's zone.
 */
#include "Views/Parts/PageDump.h"

#include "Views/Parts/MenuEntry.h"

#include <QTimeZone>

namespace {

QString kindName(Pane::Kind kind)
{
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a name here.
    switch (kind) {
    case Pane::Kind::home: return QStringLiteral("home");
    case Pane::Kind::today: return QStringLiteral("today");
    case Pane::Kind::tomorrow: return QStringLiteral("tomorrow");
    case Pane::Kind::comingUp: return QStringLiteral("comingUp");
    case Pane::Kind::stream: return QStringLiteral("stream");
    case Pane::Kind::people: return QStringLiteral("people");
    case Pane::Kind::saves: return QStringLiteral("saves");
    case Pane::Kind::inbox: return QStringLiteral("inbox");
    case Pane::Kind::person: return QStringLiteral("person");
    case Pane::Kind::app: return QStringLiteral("app");
    case Pane::Kind::connections: return QStringLiteral("connections");
    case Pane::Kind::settings: return QStringLiteral("settings");
    case Pane::Kind::project: return QStringLiteral("project");
    case Pane::Kind::plans: return QStringLiteral("plans");
    }
    return {};
}

} // namespace

QJsonValue PageDump::date(const std::optional<Date> &date)
{
    if (!date)
        return QJsonValue::Null;
    // ISODate writes whole seconds, so milliseconds don't show.
    return date->toDateTime(QTimeZone::systemTimeZone()).toString(Qt::ISODate);
}

QJsonObject PageDump::item(const Item &item)
{
    QJsonObject object{{QStringLiteral("id"), item.id}, {QStringLiteral("title"), item.title}};
    // From here on, a missing key means empty, unset or false. QJsonObject sorts its keys, so the
    // order of these inserts doesn't show.
    if (!item.container.isEmpty())
        object.insert(QStringLiteral("container"), item.container);
    if (item.start)
        object.insert(QStringLiteral("start"), date(item.start));
    if (item.end)
        object.insert(QStringLiteral("end"), date(item.end));
    if (item.due)
        object.insert(QStringLiteral("due"), date(item.due));
    if (item.modified)
        object.insert(QStringLiteral("modified"), date(item.modified));
    if (item.allDay)
        object.insert(QStringLiteral("allDay"), true);
    if (item.dueIsDateOnly)
        object.insert(QStringLiteral("dueIsDateOnly"), true);
    if (item.done)
        object.insert(QStringLiteral("done"), true);
    if (item.unread)
        object.insert(QStringLiteral("unread"), true);
    return object;
}

QJsonArray PageDump::items(const QList<Item> &items)
{
    QJsonArray array;
    for (const Item &one : items)
        array.append(item(one));
    return array;
}

QString PageDump::pane(const Pane &pane)
{
    QString text = kindName(pane.kind);
    // An app pane is told apart by its source, even if it has an id; a project with id "p1" reads
    // "project p1".
    if (pane.kind == Pane::Kind::app)
        text += QLatin1Char(' ') + rawValue(pane.source);
    else if (!pane.id.isEmpty())
        text += QLatin1Char(' ') + pane.id;
    return text;
}

QJsonArray PageDump::menu(const QList<MenuEntry> &entries)
{
    QJsonArray array;
    for (const MenuEntry &entry : entries) {
        if (!entry.shown)
            continue;
        if (entry.kind == MenuEntry::Kind::separator) {
            array.append(QStringLiteral("-"));
            continue;
        }
        // The marks go on before the submenu test, so a submenu's key carries them too: a checked,
        // disabled "Pin" reads "[x] Pin (off)".
        QString title = entry.title;
        if (entry.checked)
            title.prepend(*entry.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] "));
        if (!entry.enabled)
            title += QStringLiteral(" (off)");
        if (entry.kind == MenuEntry::Kind::submenu)
            array.append(QJsonObject{{title, menu(entry.entries)}});
        else
            array.append(title);
    }
    return array;
}

QJsonValue PageDump::text(const std::optional<QString> &text)
{
    // An empty text stays "", distinct from null.
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}
