/*
 * Answers what one source app's page shows by asking the model on each call, with the source fixed
 * at construction choosing the branch. The head's texts depend on whether the app is installed,
 * and the clean-up offer is a cheap description of the plan that cleanupPlan builds and draft
 * hands on. The body methods turn flat row ids into headed groups, and sections joins each group's
 * ids with pages that read the items. A caller asks body first and then the one method for that
 * kind.
 */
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
    // A disabled offer explains itself with its own reason in place of the general promise.
    return enabled ? QStringLiteral("Lists every change first; nothing runs until you tap Run") : none;
}

AppListPage::AppListPage(const Parts &parts, Source source) : parts(parts), shown(source) {}

QString AppListPage::title() const
{
    return appName(shown);
}

QString AppListPage::subtitle() const
{
    // A source without a count reads as 0. Reminders and calendar name the span of time they
    // cover, the others take the noun that fits the count.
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
    // No value, rather than an empty text, tells the caller to leave the button out.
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
    // The check is repeated here, so a call while the app is missing does nothing.
    if (installed())
        parts.actions.open(bundleID(shown));
}

std::optional<AppListPage::Cleanup> AppListPage::cleanup() const
{
    switch (shown) {
    case Source::stickies:
    case Source::textedit:
        // The titles alone decide whether the offer is enabled; the items are read when the plan
        // is made.
        return Cleanup{QStringLiteral("Copy into Notes\u2026"), !parts.items.unlockedTitles(shown).isEmpty(),
                       QStringLiteral("Nothing to copy")};
    case Source::reminders:
        // The plan can be dereferenced because cleanupPlan has a value for reminders even when it
        // has no steps.
        return Cleanup{QStringLiteral("Archive Finished\u2026"), !cleanupPlan()->steps.isEmpty(),
                       QStringLiteral("No finished reminders to archive")};
    case Source::notes:
        return Cleanup{QStringLiteral("Merge Duplicates\u2026"), Plans::shareATitle(parts.items.unlockedTitles(shown)),
                       QStringLiteral("No notes share a title")};
    default:
        return std::nullopt;
    }
}

// The cases must match those of cleanup: callers take the plan's value whenever there is an offer,
// and a source handled only there would leave them with an empty optional.
std::optional<Plan> AppListPage::cleanupPlan() const
{
    const QString by = Author::you;
    switch (shown) {
    case Source::stickies:
    case Source::textedit:
        return Plans::copyToNotes(parts.items.all(shown), QStringLiteral("From ") + appName(shown), by);
    case Source::reminders:
        // Only the finished ones are archived: the open ones, which the body reads as it is
        // scrolled, are not read for it.
        return Plans::archiveFinished(parts.items.pages(Listing{.source = shown, .done = true}).all(), by);
    case Source::notes:
        return Plans::mergeDuplicates(parts.items.all(shown), by);
    default:
        return std::nullopt;
    }
}

void AppListPage::draft() const
{
    // The plan is made anew at the time of the call, so an offer that has since run out of work
    // drafts nothing.
    if (const std::optional<Plan> plan = cleanupPlan(); plan && !plan->steps.isEmpty())
        parts.plans.draftPlan(*plan, true);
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

template <typename Head>
AppListPage::Sections<Head> AppListPage::sections(QList<std::pair<Head, QList<qint64>>> groups) const
{
    return Sections<Head>::of(std::move(groups), [this](QList<qint64> rows) { return parts.items.pagesOf(std::move(rows)); });
}

AppListPage::Sections<AppListPage::Day> AppListPage::calendarBody() const
{
    QList<std::pair<Day, QList<qint64>>> shownDays;
    // The row lists are moved out of the temporary result, and each offset is kept beside its date
    // because the heading needs both.
    for (auto &[offset, rows] : parts.days.eventRows(days))
        shownDays.append({Day{parts.days.day(offset), offset}, std::move(rows)});
    return sections(std::move(shownDays));
}

AppListPage::Sections<AppListPage::Group> AppListPage::remindersBody() const
{
    // The lists as they first come in title order, which the stable sort by name keeps among
    // names that compare equal.
    QList<std::pair<Group, QList<qint64>>> groups;
    // Maps a list's name to its index in the groups. Indexes stay right when an append moves the
    // groups in memory, where pointers would not.
    QHash<QString, qsizetype> at;
    for (const ReminderList &list : parts.items.openReminderLists()) {
        at.insert(list.name, groups.size());
        groups.append({Group{list.name, list.color, 0}, {}});
    }
    for (const GroupedRow &row : parts.items.openReminderRows()) {
        // A reminder written between the two reads gets a list of its own.
        auto found = at.constFind(row.group);
        if (found == at.constEnd()) {
            // The size before the append is the index the new group is about to get.
            found = at.insert(row.group, groups.size());
            groups.append({Group{row.group, std::nullopt, 0}, {}});
        }
        groups[*found].second.append(row.row);
    }
    // Removing groups shifts the indexes held in the map, so this has to follow the last lookup.
    groups.removeIf([](const auto &group) { return group.second.isEmpty(); });
    const QCollator collator = NameOrder::collator();
    // Sorting comes before the unnamed list is given the app's name, so that list is placed by its
    // empty name.
    std::stable_sort(groups.begin(), groups.end(), [&](const auto &a, const auto &b) { return collator.compare(a.first.name, b.first.name) < 0; });
    for (auto &[group, rows] : groups) {
        // Every open row of a list is kept here, so the count equals the rows; the limit per group
        // applies to the grouped body only.
        group.count = rows.size();
        if (group.name.isEmpty())
            group.name = appName(Source::reminders);
    }
    return sections(std::move(groups));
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
    // Without favourites the label stays unset, which is how the view knows to leave out that
    // section.
    if (photos.favorites.count > 0)
        photos.favoritesLabel = QStringLiteral("Favorites \u00b7 ") + QString::number(photos.favorites.count);
    photos.latestLabel = QStringLiteral("Latest \u00b7 ") + QString::number(photos.latest.count);
    return photos;
}

AppListPage::Sections<AppListPage::Group> AppListPage::groupedBody() const
{
    QList<std::pair<Group, QList<qint64>>> groups;
    QHash<QString, qsizetype> at;
    // Groups appear in the order in which their first row is met.
    for (const GroupedRow &row : parts.items.recentRows(shown, recentLimit)) {
        auto found = at.constFind(row.group);
        if (found == at.constEnd()) {
            found = at.insert(row.group, groups.size());
            // The map keeps the raw group name while the heading may show the app's name, so rows
            // without a group do not merge with a group that happens to be called like the app.
            groups.append({Group{row.group.isEmpty() ? appName(shown) : row.group, std::nullopt, 0}, {}});
        }
        auto &[group, rows] = groups[*found];
        // The count goes on rising after the rows stop: a group with 250 of the rows read here
        // counts 250 and keeps the first 200.
        ++group.count;
        if (rows.size() < groupRows)
            rows.append(row.row);
    }
    return sections(std::move(groups));
}

QString AppListPage::nothingYet() const
{
    return QStringLiteral("Nothing from ") + appName(shown) + QStringLiteral(" yet.");
}
