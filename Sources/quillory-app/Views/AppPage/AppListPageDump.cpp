/*
 * Writes an app page as JSON by calling the same page methods that the view uses, so the two draw
 * on the same answers. The head's texts and the clean-up offer come first, then one body object
 * whose single key names its kind. Unlike the view, which reads rows in stretches, the dump reads
 * each body whole, so its cost grows with everything the page could show.
 */
#include "Views/AppPage/AppListPageDump.h"

#include "Views/AppPage/AppListPage.h"
#include "Views/Parts/PageDump.h"
#include "Views/Parts/PhotoThumb.h"

namespace {

QJsonArray groups(const AppListPage::Sections<AppListPage::Group> &groups)
{
    QJsonArray array;
    // The row lists run parallel to the heads, one list for each head at the same index. Should a
    // list be missing, value gives an empty one instead of failing.
    const QList<QList<Item>> rows = groups.whole();
    for (qsizetype at = 0; at < groups.heads.size(); ++at) {
        const AppListPage::Group &group = groups.heads.at(at);
        QJsonObject object{{QStringLiteral("name"), group.name}, {QStringLiteral("count"), group.count},
                           {QStringLiteral("items"), PageDump::items(rows.value(at))}};
        // The colour's key is left out when the group has none, so a missing key means no colour.
        if (group.colorHex)
            object.insert(QStringLiteral("color"), *group.colorHex);
        array.append(object);
    }
    return array;
}

// Each photo as its tile shows it.
QJsonArray tiles(const QList<Item> &photos)
{
    QJsonArray array;
    for (const Item &photo : photos) {
        const PhotoThumb::Look look = PhotoThumb::look(photo, false);
        QJsonObject tile{{QStringLiteral("id"), photo.id}, {QStringLiteral("tooltip"), look.tooltip}};
        // The badge and the heart are written only where they apply: a plain photo has just its id
        // and tooltip, and a favourite video has all four keys.
        if (look.video)
            tile.insert(QStringLiteral("badge"), look.length);
        if (look.favorite)
            tile.insert(QStringLiteral("heart"), true);
        array.append(tile);
    }
    return array;
}

QJsonValue body(const AppListPage &page)
{
    switch (page.body()) {
    case AppListPage::Body::calendar: {
        QJsonArray days;
        const AppListPage::Sections<AppListPage::Day> body = page.calendarBody();
        // All the days' events are read at once, then matched to the day heads by index.
        const QList<QList<Item>> events = body.whole();
        for (qsizetype at = 0; at < body.heads.size(); ++at) {
            const AppListPage::Day &day = body.heads.at(at);
            days.append(QJsonObject{{QStringLiteral("day"), PageDump::date(day.day)},
                                    {QStringLiteral("offset"), day.offset},
                                    {QStringLiteral("events"), PageDump::items(events.value(at))}});
        }
        return QJsonObject{{QStringLiteral("calendar"), days}};
    }
    // With no open reminders this gives an empty array under the same key; only the grouped body
    // has a text for its empty state.
    case AppListPage::Body::reminders:
        return QJsonObject{{QStringLiteral("reminders"), groups(page.remindersBody())}};
    case AppListPage::Body::contacts:
        return QJsonObject{{QStringLiteral("contacts"), PageDump::items(page.contactsBody().all())}};
    case AppListPage::Body::photos: {
        const AppListPage::Photos photos = page.photosBody();
        // Both lists are written even when there are no favourites: their array is then empty and
        // their label has no value.
        return QJsonObject{{QStringLiteral("photos"),
                            QJsonObject{{QStringLiteral("favorites"), tiles(photos.favorites.all())},
                                        {QStringLiteral("favoritesLabel"), PageDump::text(photos.favoritesLabel)},
                                        {QStringLiteral("latest"), tiles(photos.latest.all())},
                                        {QStringLiteral("latestLabel"), photos.latestLabel},
                                        {QStringLiteral("tileSize"), AppListPage::photoSize}}}};
    }
    case AppListPage::Body::grouped: {
        const AppListPage::Sections<AppListPage::Group> grouped = page.groupedBody();
        // An empty body is told apart by its key: the text takes the place of the groups, and the
        // two never appear together.
        if (grouped.heads.isEmpty())
            return QJsonObject{{QStringLiteral("nothingYet"), page.nothingYet()}};
        return QJsonObject{{QStringLiteral("grouped"), groups(grouped)}};
    }
    }
    // The switch covers every kind, so this line gives a null value only for a number outside the
    // enumeration.
    return {};
}

} // namespace

QJsonObject dump(const AppListPage &page)
{
    QJsonObject cleanup;
    // An offer implies a plan, since both choose by the same sources, so the plan is dereferenced
    // without a check. Without an offer the object stays empty and is written as null below.
    if (const std::optional<AppListPage::Cleanup> offer = page.cleanup())
        cleanup = QJsonObject{{QStringLiteral("label"), offer->label},
                              {QStringLiteral("enabled"), offer->enabled},
                              {QStringLiteral("help"), offer->help()},
                              {QStringLiteral("steps"), page.cleanupPlan()->steps.size()}};
    return QJsonObject{{QStringLiteral("title"), page.title()},
                       {QStringLiteral("subtitle"), page.subtitle()},
                       {QStringLiteral("installed"), page.installed()},
                       {QStringLiteral("headLine"), page.headLine()},
                       {QStringLiteral("iconHelp"), page.iconHelp()},
                       {QStringLiteral("openTitle"), PageDump::text(page.openTitle())},
                       {QStringLiteral("openHelp"), PageDump::text(page.openHelp())},
                       {QStringLiteral("cleanup"), cleanup.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(cleanup)},
                       {QStringLiteral("body"), body(page)}};
}
