#include "Views/AppPage/AppListPage.h"

#include "Model/Author.h"
#include "Model/DayQueries.h"
#include "Model/ItemActions.h"
#include "Model/ItemQueries.h"
#include "Model/PlanRunner.h"
#include "Model/SourceStatus.h"
#include "NameOrder.h"
#include "Plans/Plans.h"
#include "Views/Parts/AppIcons.h"

#include <QCollator>
#include <QLocale>

QString AppListPage::Cleanup::help() const
{
    return enabled() ? QStringLiteral("Lists every change first; nothing runs until you tap Run") : none;
}

AppListPage::AppListPage(const Parts &parts, Source source) : parts(parts), shown(source) {}

QString AppListPage::title() const
{
    return appName(shown);
}

QString AppListPage::subtitle() const
{
    const qint64 count = parts.sources.counts().value(shown, 0);
    const QString number = QLocale().toString(count);
    if (shown == Source::reminders)
        return number + QStringLiteral(" reminders, open ones plus the last 2 weeks done");
    if (shown == Source::calendar)
        return number + QStringLiteral(" events, last 30 days to the next 4 months");
    return number + QLatin1Char(' ') + noun(shown, count);
}

bool AppListPage::installed() const
{
    return AppIcons::isInstalled(bundleID(shown));
}

QString AppListPage::headLine() const
{
    if (installed())
        return subtitle();
    return appName(shown) + QStringLiteral(" isn't on this Mac. Each file opens in the app set for it.");
}

QString AppListPage::iconHelp() const
{
    return installed() ? QStringLiteral("Open ") + appName(shown) : QString();
}

std::optional<QString> AppListPage::openTitle() const
{
    if (!installed())
        return std::nullopt;
    return QStringLiteral("Open ") + appName(shown);
}

std::optional<QString> AppListPage::openHelp() const
{
    if (!installed())
        return std::nullopt;
    return QStringLiteral("Opens ") + appName(shown) + QStringLiteral(" itself");
}

void AppListPage::openApp() const
{
    if (installed())
        parts.actions.open(bundleID(shown));
}

std::optional<AppListPage::Cleanup> AppListPage::cleanup() const
{
    const QString by = Author::you;
    switch (shown) {
    case Source::stickies:
    case Source::textedit:
        return Cleanup{QStringLiteral("Copy into Notes\u2026"),
                       Plans::copyToNotes(parts.items.all(shown), QStringLiteral("From ") + appName(shown), by), QStringLiteral("Nothing to copy")};
    case Source::reminders:
        return Cleanup{QStringLiteral("Archive Finished\u2026"), Plans::archiveFinished(parts.items.all(shown), by),
                       QStringLiteral("No finished reminders to archive")};
    case Source::notes:
        return Cleanup{QStringLiteral("Merge Duplicates\u2026"), Plans::mergeDuplicates(parts.items.all(shown), by),
                       QStringLiteral("No notes share a title")};
    default:
        return std::nullopt;
    }
}

void AppListPage::draft(const Cleanup &cleanup) const
{
    if (cleanup.enabled())
        parts.plans.draftPlan(cleanup.plan, true);
}

AppListPage::Body AppListPage::body() const
{
    switch (shown) {
    case Source::calendar:
        return Body::calendar;
    case Source::reminders:
        return Body::reminders;
    case Source::contacts:
        return Body::contacts;
    case Source::photos:
        return Body::photos;
    default:
        return Body::grouped;
    }
}

QList<AppListPage::Day> AppListPage::calendarBody() const
{
    QList<Day> result;
    for (int offset = 0; offset < days; ++offset) {
        const Date day = parts.days.day(offset);
        QList<Item> events = parts.days.events(day);
        if (!events.isEmpty())
            result.append(Day{day, offset, std::move(events)});
    }
    return result;
}

QList<AppListPage::Group> AppListPage::remindersBody() const
{
    QList<Group> groups;
    QHash<QString, qsizetype> at;
    for (const Item &item : parts.items.all(Source::reminders)) {
        if (item.done)
            continue;
        auto found = at.constFind(item.container);
        if (found == at.constEnd()) {
            found = at.insert(item.container, groups.size());
            groups.append(Group{item.container, item.colorHex, 0, {}});
        }
        groups[*found].items.append(item);
    }
    const QCollator collator = NameOrder::collator();
    std::stable_sort(groups.begin(), groups.end(), [&](const Group &a, const Group &b) { return collator.compare(a.name, b.name) < 0; });
    for (Group &group : groups) {
        // Undated reminders last; equal dates by title, code unit by code unit.
        std::stable_sort(group.items.begin(), group.items.end(), [](const Item &a, const Item &b) {
            if (a.due != b.due)
                return b.due ? (a.due && *a.due < *b.due) : true;
            return a.title < b.title;
        });
        group.count = group.items.size();
        if (group.name.isEmpty())
            group.name = appName(Source::reminders);
    }
    return groups;
}

ItemPages AppListPage::contactsBody() const
{
    return parts.items.pages(Listing{.source = Source::contacts});
}

AppListPage::Photos AppListPage::photosBody() const
{
    // Both grids in the order of all the photos: the favourites are those of them of that kind.
    Photos photos;
    photos.latest = parts.items.pages(Listing{.source = Source::photos});
    photos.favorites = parts.items.pages(Listing{.source = Source::photos, .kind = QStringLiteral("favorite")});
    if (photos.favorites.count > 0)
        photos.favoritesLabel = QStringLiteral("Favorites \u00b7 ") + QString::number(photos.favorites.count);
    photos.latestLabel = QStringLiteral("Latest \u00b7 ") + QString::number(photos.latest.count);
    return photos;
}

QList<AppListPage::Group> AppListPage::groupedBody() const
{
    QList<Group> groups;
    QHash<QString, qsizetype> at;
    for (const Item &item : parts.items.recent({shown}, std::nullopt, recentLimit)) {
        auto found = at.constFind(item.container);
        if (found == at.constEnd()) {
            found = at.insert(item.container, groups.size());
            groups.append(Group{item.container.isEmpty() ? appName(shown) : item.container, std::nullopt, 0, {}});
        }
        Group &group = groups[*found];
        ++group.count;
        if (group.items.size() < groupRows)
            group.items.append(item);
    }
    return groups;
}

QString AppListPage::nothingYet() const
{
    return QStringLiteral("Nothing from ") + appName(shown) + QStringLiteral(" yet.");
}
